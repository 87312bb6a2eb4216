// Icon files for the tests that read icons from files, made as an icon editor writes them
// from what a module carries: its RT_GROUP_ICON directory and RT_ICON images.
#pragma once

#include <libloaderapi.h>
#include <winbase.h>
#include <winuser.h>

#include <cstring>
#include <string>

namespace qw::test {

inline std::string Resource(HMODULE module, LPCSTR type, LPCSTR name) {
    HRSRC found = FindResourceA(module, name, type);
    if (!found) return {};
    const char* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
    return std::string(data, SizeofResource(module, found));
}

// The .ico file of the module's icon `group`: ICONDIR, 16-byte entries with offsets, images.
inline std::string IconFileOf(HMODULE module, WORD group) {
    std::string directory = Resource(module, RT_GROUP_ICON, MAKEINTRESOURCE(group));
    if (directory.size() < 6) return {};
    WORD count;
    std::memcpy(&count, directory.data() + 4, 2);
    std::string head = directory.substr(0, 6), images;
    DWORD offset = 6 + 16u * count;
    for (WORD i = 0; i < count; ++i) {
        const char* entry = directory.data() + 6 + 14 * i;
        WORD id;
        std::memcpy(&id, entry + 12, 2);
        std::string image = Resource(module, RT_ICON, MAKEINTRESOURCE(id));
        DWORD size = static_cast<DWORD>(image.size());
        head.append(entry, 8);
        head.append(reinterpret_cast<const char*>(&size), 4);
        head.append(reinterpret_cast<const char*>(&offset), 4);
        offset += size;
        images += image;
    }
    return head + images;
}

}  // namespace qw::test
