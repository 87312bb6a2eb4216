#include "Texts.h"

#include <libloaderapi.h>
#include <stringapiset.h>
#include <winbase.h>
#include <winnls.h>
#include <winuser.h>

#include "resource.h"

namespace {

// One block of a string table holds 16 counted UTF-16 strings; string n is entry n % 16 of
// block n / 16 + 1.
bool FindText(WORD wLanguage, UINT uID, std::u16string* pText) {
    HMODULE hModule = GetModuleHandleA(nullptr);
    HRSRC hInfo = FindResourceExA(hModule, RT_STRING, MAKEINTRESOURCEA(uID / 16 + 1), wLanguage);
    if (!hInfo) return false;
    HGLOBAL hData = LoadResource(hModule, hInfo);
    const WORD* p = static_cast<const WORD*>(LockResource(hData));
    DWORD dwSize = SizeofResource(hModule, hInfo) / sizeof(WORD);
    if (p == nullptr) return false;
    const WORD* pEnd = p + dwSize;
    for (UINT i = 0; i < uID % 16; ++i) {
        if (p >= pEnd) return false;
        p += 1 + *p;
    }
    if (p >= pEnd || p + 1 + *p > pEnd || *p == 0) return false;
    pText->assign(reinterpret_cast<const char16_t*>(p + 1), *p);
    return true;
}

}  // namespace

std::string LoadText(UINT uID) {
    std::u16string wide;
    if (!FindText(GetUserDefaultUILanguage(), uID, &wide) &&
        !FindText(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), uID, &wide))
        return {};
    int nSize = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(wide.data()),
                                    static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(nSize > 0 ? nSize : 0, '\0');
    if (nSize > 0)
        WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(wide.data()),
                            static_cast<int>(wide.size()), text.data(), nSize, nullptr, nullptr);
    return text;
}

int ShowText(UINT uText, UINT uType) {
    std::string caption = LoadText(IDS_CAPTION);
    std::string text = LoadText(uText);
    return MessageBoxA(nullptr, text.c_str(), caption.c_str(), uType);
}

void ShowResult(ResultCode code) {
    UINT uText = IDS_UNEXPECTED;
    switch (code) {
        case RESULT_INVALID_PARAMETER:
            uText = IDS_INVALID_PARAMETER;
            break;
        case RESULT_NOT_FOUND:
        case RESULT_OPEN_FAILED:
            uText = IDS_NOT_INSTALLED;
            break;
        case RESULT_DELETE_FAILED:
            uText = IDS_REGISTRY_NOT_DELETED;
            break;
        case RESULT_RENAME_FAILED:
            uText = IDS_HELP_NOT_RENAMED;
            break;
        default:
            break;
    }
    ShowText(uText, MB_OK);
}
