// Windows paths on the machine: C: is the machine's drive_c, Z: the host's root
// (as in Wine), so that a program outside the machine still has a Windows path.
// Names compare without regard to case; Windows paths are ANSI text, host paths UTF-8.
#pragma once

#include <wintypes.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace qw::paths {

// Resolves a Windows path (absolute, or relative to the current directory) to the
// host. Existing components are matched without regard to case; components that
// do not exist keep the caller's spelling. On failure sets *error to a Windows code
// (ERROR_PATH_NOT_FOUND, ERROR_INVALID_NAME, ERROR_INVALID_DRIVE ...) and returns false.
bool ToHost(std::string_view windowsPath, std::filesystem::path* host, DWORD* error);

// The Windows path of a host path: under drive_c it is "C:\...", else "Z:\...".
std::string ToWindows(const std::filesystem::path& host);

}  // namespace qw::paths
