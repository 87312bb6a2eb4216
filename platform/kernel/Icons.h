// What an icon or cursor handle of this process stands for, for the desktop: an icon
// crosses to another process as a bare 32-bit handle, so whoever hands it over
// (Shell_NotifyIconA) sends its identity along. Its pixels: kernel/IconImage.h.
#pragma once

#include <wintypes.h>

#include <cstddef>
#include <string>

#include "kernel/IconGroup.h"

namespace qw::icons {

struct Identity {
    // Windows' notation for an icon resource: the module's file name, a comma and the
    // resource number negated ("AQWMain.exe,-128"; the system's are "user32.dll,-32512");
    // an icon file's name, a comma and 0 ("Profile.ico,0").
    std::string source;
    // A resource named by a text has that name; the system's have their IDI_/IDC_ name;
    // an icon with a number has none.
    std::string name;
};

// The longest texts an identity has (ANSI code page): a file name and a number, a name.
inline constexpr size_t kMaxSource = 255 + 7;
inline constexpr size_t kMaxName = 255;

// False when `icon` is no icon or cursor of this process.
bool Describe(HICON icon, Identity* identity);

// For the kernel: an icon (or cursor) that is the caller's, to destroy with DestroyIcon.
HICON NewIcon(Picture picture, Identity identity, bool cursor);

}  // namespace qw::icons
