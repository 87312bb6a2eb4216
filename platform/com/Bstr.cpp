// BSTRs: a 32-bit byte length, the characters, a null character; the pointer is to the
// characters.
#include <oleauto.h>

#include <cstdlib>
#include <cstring>

namespace {

// Builds and frees strings that carry their byte length in the four bytes before the pointer
// handed out. Freeing and measuring step back over that prefix, so they take only null or a
// pointer to the start of such a block. SysStringLen trusts the stored length, so embedded nulls
// count as characters.
BSTR Make(const OLECHAR* text, UINT chars) {
    const size_t bytes = size_t(chars) * sizeof(OLECHAR);
    if (bytes > 0x7FFFFFF0u) return nullptr;
    // For "abc" this is 4 + 6 + 2 = 12 bytes, with 6 stored as the length: the terminator is not
    // counted.
    auto* block = static_cast<BYTE*>(std::malloc(sizeof(DWORD) + bytes + sizeof(OLECHAR)));
    if (block == nullptr) return nullptr;
    const DWORD length = DWORD(bytes);
    std::memcpy(block, &length, sizeof(length));
    auto* chars16 = reinterpret_cast<OLECHAR*>(block + sizeof(DWORD));
    if (text != nullptr)
        std::memcpy(chars16, text, bytes);
    else
        std::memset(chars16, 0, bytes);
    chars16[chars] = 0;
    return chars16;
}

UINT Length(const OLECHAR* text) {
    UINT n = 0;
    while (text[n]) ++n;
    return n;
}

}  // namespace

STDAPI_(BSTR) SysAllocString(const OLECHAR* psz) {
    if (psz == nullptr) return nullptr;
    return Make(psz, Length(psz));
}

STDAPI_(BSTR) SysAllocStringLen(const OLECHAR* strIn, UINT ui) {
    return Make(strIn, ui);
}

STDAPI_(INT) SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
    if (pbstr == nullptr) return FALSE;
    // Copying before freeing lets psz point into the old string, and leaves that string intact
    // when allocation fails.
    BSTR fresh = SysAllocString(psz);
    if (fresh == nullptr && psz != nullptr) return FALSE;
    SysFreeString(*pbstr);
    *pbstr = fresh;
    return TRUE;
}

STDAPI_(void) SysFreeString(BSTR bstrString) {
    if (bstrString != nullptr) std::free(reinterpret_cast<BYTE*>(bstrString) - sizeof(DWORD));
}

STDAPI_(UINT) SysStringByteLen(BSTR bstr) {
    if (bstr == nullptr) return 0;
    DWORD length;
    std::memcpy(&length, reinterpret_cast<BYTE*>(bstr) - sizeof(DWORD), sizeof(length));
    return length;
}

STDAPI_(UINT) SysStringLen(BSTR pbstr) {
    return SysStringByteLen(pbstr) / sizeof(OLECHAR);
}
