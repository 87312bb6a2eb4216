// The platform code: which Windows the library runs on, as its version-specific branches
// see it. Read once when the library is loaded.
#pragma once

#include <sysinfoapi.h>
#include <wintypes.h>

inline constexpr DWORD PLATFORM_WIN95 = 0;
inline constexpr DWORD PLATFORM_WIN98 = 0x100;
inline constexpr DWORD PLATFORM_WINME = 0x10000;
inline constexpr DWORD PLATFORM_WINNT4 = 0x10;
inline constexpr DWORD PLATFORM_WIN2000 = 0x1000;  // NT 5.x other than 5.1
inline constexpr DWORD PLATFORM_WINXP = 0x100000;
inline constexpr DWORD PLATFORM_UNKNOWN = 0xFFFFFFFF;

// The code for what GetVersionExA reported. A major version this library does not know
// leaves the code at 0.
DWORD PlatformCodeOf(const OSVERSIONINFOA& version);

// GetVersionExA with the 148-byte structure; 0 when it fails.
DWORD ReadPlatformCode();
