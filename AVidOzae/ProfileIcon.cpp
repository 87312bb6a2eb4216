#include "ProfileIcon.h"

#include <fileapi.h>
#include <libloaderapi.h>
#include <lstring.h>
#include <objbase.h>
#include <shlobj.h>
#include <stringapiset.h>
#include <winuser.h>

#include <cstdlib>
#include <string>

#include "resource.h"

namespace {

// The file and index of a reference, split at its last comma (a file name may hold
// commas of its own).
bool Split(const char* reference, std::string* file, int* index) {
    std::string text = reference != nullptr ? reference : "";
    size_t comma = text.rfind(',');
    if (comma == std::string::npos || comma == 0) return false;
    *file = text.substr(0, comma);
    *index = std::atoi(text.c_str() + comma + 1);
    return true;
}

std::string LongPath(const std::string& file) {
    char buffer[MAX_PATH];
    DWORD length = GetLongPathNameA(file.c_str(), buffer, sizeof buffer);
    return length != 0 && length < sizeof buffer ? std::string(buffer, length) : file;
}

std::string BareName(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsOwnModule(HINSTANCE module, const std::string& file) {
    char own[MAX_PATH];
    DWORD length = GetModuleFileNameA(module, own, sizeof own);
    if (length == 0 || length >= sizeof own) return false;
    std::string full(own, length);
    return lstrcmpiA(file.c_str(), full.c_str()) == 0 ||
           lstrcmpiA(file.c_str(), BareName(full).c_str()) == 0;
}

HICON Extracted(const std::string& file, int index, int size) {
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)) || desktop == nullptr) return HICON();
    HICON large{};
    std::u16string wide;
    int count = MultiByteToWideChar(CP_ACP, 0, file.c_str(), -1, nullptr, 0);
    if (count > 0) {
        wide.resize(static_cast<size_t>(count));
        MultiByteToWideChar(CP_ACP, 0, file.c_str(), -1, wide.data(), count);
        PIDLIST_RELATIVE item = nullptr;
        if (SUCCEEDED(
                desktop->ParseDisplayName(HWND(), nullptr, wide.data(), nullptr, &item, nullptr)) &&
            item != nullptr) {
            IExtractIconA* extract = nullptr;
            PCUITEMID_CHILD items[] = {item};
            if (SUCCEEDED(desktop->GetUIObjectOf(HWND(), 1, items, IID_IExtractIconA, nullptr,
                                                 reinterpret_cast<void**>(&extract))) &&
                extract != nullptr) {
                HICON small{};
                extract->Extract(file.c_str(), static_cast<UINT>(index), &large, &small,
                                 MAKELONG(size, 16));
                if (small) DestroyIcon(small);
                extract->Release();
            }
            CoTaskMemFree(item);
        }
    }
    desktop->Release();
    return large;
}

}  // namespace

HICON BuildProfileIcon(HINSTANCE module, const char* reference, int size) {
    std::string file;
    int index = 0;
    HICON icon{};
    if (Split(reference, &file, &index)) {
        file = LongPath(file);
        if (IsOwnModule(module, file) && index >= 1 && index <= 8)
            icon = static_cast<HICON>(
                LoadImageA(module, MAKEINTRESOURCEA(index + 1), IMAGE_ICON, size, size, 0));
        else
            icon = Extracted(file, index, size);
    }
    if (!icon)
        icon = static_cast<HICON>(
            LoadImageA(module, MAKEINTRESOURCEA(IDI_APPLET), IMAGE_ICON, size, size, 0));
    return icon;
}
