// Where the store keeps what: keys, value names and sizes in the registry. The
// product key, "ProfileList", "ADefaultInfo", "ProfileManagement", "CurrentVersion",
// "InstallDate", "AQWAddinIconPath", "ASystemInfo" and the "PowerCfg" captions are
// read directly by other deliverables; the rest is the store's own.
#pragma once

#include <wintypes.h>

#include <cstddef>

#include "AQWInstall.h"

namespace apwrreg::layout {

// HKEY_LOCAL_MACHINE, machine-wide; HKEY_CURRENT_USER for the per-user values.
inline constexpr const char* kProductKey = AQW_PRODUCT_KEY;
inline constexpr const char* kProfileListKey = AQW_PRODUCT_KEY "\\ProfileList";
inline constexpr const char* kUserKey = AQW_PRODUCT_KEY;

// Machine-wide values.
inline constexpr const char* kCurrentVersion = "CurrentVersion";        // REG_SZ, <= 30 bytes
inline constexpr const char* kInstallDate = "InstallDate";              // REG_SZ "YYYYMMDD"
inline constexpr const char* kInstallPath = "InstallPath";              // REG_SZ, < MAX_PATH
inline constexpr const char* kDefaultInfo = "ADefaultInfo";             // REG_BINARY 164
inline constexpr const char* kProfileManagement = "ProfileManagement";  // REG_BINARY 36
inline constexpr const char* kAddinIconPath = "AQWAddinIconPath";       // REG_SZ <= 522
inline constexpr const char* kAction = "Action";                        // REG_BINARY 34
inline constexpr const char* kPerfRate = "PerfRate";                    // REG_BINARY 16
// REG_DWORD options, 0 or 1.
inline constexpr const char* kActionSetupMethod = "ActionSetupMethod";
inline constexpr const char* kAutoChange = "AutoChange";
inline constexpr const char* kTrayIcon = "TrayIcon";
inline constexpr const char* kTrayProfileIcon = "TrayProfileIcon";
inline constexpr const char* kLimitedUserCtrl = "LimitedUserCtrl";
inline constexpr const char* kPSUserStatus = "PSUserStatus";

// Per-user values.
inline constexpr const char* kSystemInfo = "ASystemInfo";     // REG_BINARY 26
inline constexpr const char* kUserStatus = "UserStatus";      // REG_DWORD 0..2
inline constexpr const char* kVPMInstalled = "VPMInstalled";  // REG_DWORD 0 or 1

// The five values of a profile subkey "ProfileList\NNN".
inline constexpr const char* kProfileValue = "Profile";      // REG_BINARY 80
inline constexpr const char* kNameValue = "Name";            // REG_SZ <= 121 with terminator
inline constexpr const char* kCommentValue = "Comment";      // REG_SZ <= 2049
inline constexpr const char* kIconValue = "Icon";            // REG_SZ <= 264
inline constexpr const char* kInterlockValue = "Interlock";  // REG_SZ <= 260

inline constexpr DWORD kVersionSize = 30;
inline constexpr DWORD kAddinIconPathSize = 522;
inline constexpr DWORD kInstallPathSize = 260;
// Profile numbers are written in three digits.
inline constexpr unsigned kMaxProfileNumber = 999;
// Numbers 1..8 are the installed profiles; added ones get the lowest free above.
inline constexpr unsigned kInstalledProfiles = 8;

}  // namespace apwrreg::layout
