#include "shell/ItemIds.h"

#include <cstring>

namespace qw::shell {
namespace {

// The item: cb, this signature, the path's bytes and a null; then the list's end.
constexpr char kSignature[4] = {'Q', 'W', 'F', 'S'};

}  // namespace

LPITEMIDLIST MakePathItem(const std::string& path) {
    const size_t item = sizeof(USHORT) + sizeof(kSignature) + path.size() + 1;
    if (item > 0xFFFF) return nullptr;
    auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(item + sizeof(USHORT)));
    if (bytes == nullptr) return nullptr;
    const USHORT cb = USHORT(item);
    std::memcpy(bytes, &cb, sizeof(cb));
    std::memcpy(bytes + sizeof(USHORT), kSignature, sizeof(kSignature));
    std::memcpy(bytes + sizeof(USHORT) + sizeof(kSignature), path.c_str(), path.size() + 1);
    const USHORT end = 0;
    std::memcpy(bytes + item, &end, sizeof(end));
    return reinterpret_cast<LPITEMIDLIST>(bytes);
}

std::optional<std::string> PathOfItem(LPCITEMIDLIST pidl) {
    if (pidl == nullptr) return std::nullopt;
    const auto* bytes = reinterpret_cast<const BYTE*>(pidl);
    USHORT cb;
    std::memcpy(&cb, bytes, sizeof(cb));
    const size_t header = sizeof(USHORT) + sizeof(kSignature);
    if (cb < header + 1 || std::memcmp(bytes + sizeof(USHORT), kSignature, sizeof(kSignature)))
        return std::nullopt;
    const char* text = reinterpret_cast<const char*>(bytes + header);
    const size_t length = cb - header - 1;
    if (text[length] != 0) return std::nullopt;
    return std::string(text, length);
}

}  // namespace qw::shell

void WINAPI ILFree(LPITEMIDLIST pidl) {
    CoTaskMemFree(pidl);
}

HRESULT WINAPI SHGetMalloc(IMalloc** ppMalloc) {
    return CoGetMalloc(1, ppMalloc);
}
