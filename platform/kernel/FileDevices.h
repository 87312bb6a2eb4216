// The device names that CreateFileA opens ("\\.\LCD", the battery interface
// paths "\\?\..."): each device layer registers an opener for its names.
#pragma once

#include <wintypes.h>

#include <functional>
#include <memory>
#include <string>

#include "kernel/FileObject.h"

namespace qw::devices {

struct OpenRequest {
    std::string name;  // after "\\.\" or "\\?\", as the caller spelled it
    DWORD access;      // as the caller gave it
    DWORD share;
    DWORD disposition;
    DWORD flags;
};

// Opens the device, or returns null with *error set.
using Opener = std::function<std::shared_ptr<FileObject>(const OpenRequest&, DWORD* error)>;

// Registers `opener` for a device name, compared without regard to case; with
// `prefix`, for every name that starts with it.
void Register(const std::string& name, Opener opener, bool prefix = false);

// Opens a device name; ERROR_FILE_NOT_FOUND when no layer knows the name.
std::shared_ptr<FileObject> Open(const OpenRequest& request, DWORD* error);

}  // namespace qw::devices
