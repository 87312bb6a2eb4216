// The settings file: everything a user's settings consist of, as the text of an
// INI file that the private-profile functions read. Pure text in and out; the
// store's side of reading and writing it is SettingsTransfer.
//
//   [Quellwatt]
//   CurrentVersion=7.02.00             the installation that wrote the file
//   ProfileManagement=<36 bytes>       binary text: two hex digits per byte
//   Action=<34 bytes>                  the global action block
//   ActionSetupMethod=0                options, 0 or 1
//   AutoChange=1  TrayIcon=1  TrayProfileIcon=1  LimitedUserCtrl=0  PSUserStatus=0
//   ProfileCount=8
//   [Profile001] ... one section per profile, named by its number:
//   Profile=<80 bytes>  Name=<text>  Comment=<text>  Icon=<text>  Interlock=<text>
//
// Texts are binary text of their ANSI bytes without the terminator, so that any
// character (line breaks in a comment, '=' or ';' in a name) survives.
#pragma once

#include <wintypes.h>

#include <string>
#include <string_view>
#include <vector>

#include "AQWRecords.h"
#include "ProfileManagement.h"
#include "StoreLayout.h"

namespace apwrreg {

// The store-level options that travel with the settings.
struct StoreOptions {
    DWORD actionSetupMethod = 0;  // 0 the global action block, 1 each profile's own
    DWORD autoChange = 0;
    DWORD trayIcon = 0;
    DWORD trayProfileIcon = 0;
    DWORD limitedUserCtrl = 0;
    DWORD psUserStatus = 0;
    bool operator==(const StoreOptions&) const = default;
};

// Each option with its name, which is both its registry value and its key in the
// settings file: the one list that the store and the file go through.
struct StoreOptionName {
    const char* name;
    DWORD StoreOptions::*field;
};
inline constexpr StoreOptionName kStoreOptionNames[] = {
    {layout::kActionSetupMethod, &StoreOptions::actionSetupMethod},
    {layout::kAutoChange, &StoreOptions::autoChange},
    {layout::kTrayIcon, &StoreOptions::trayIcon},
    {layout::kTrayProfileIcon, &StoreOptions::trayProfileIcon},
    {layout::kLimitedUserCtrl, &StoreOptions::limitedUserCtrl},
    {layout::kPSUserStatus, &StoreOptions::psUserStatus},
};

struct Settings {
    std::string version;
    ProfileManagement management;
    AQW_ACTION action{};
    StoreOptions options;
    std::vector<AQW_PROFILE> profiles;  // in profile-number order
};

// Larger files are refused before they are read; the largest the store writes
// (128 profiles with full texts) is below 1 MiB.
inline constexpr size_t kMaxSettingsFileSize = 2u << 20;

// Two upper-case hex digits per byte. Reading also takes lower case; an odd
// number of digits or any other character is no binary text.
std::string BinaryText(const void* data, size_t size);
bool ParseBinaryText(std::string_view text, std::vector<BYTE>* bytes);

std::string FormatSettings(const Settings& settings);

// Checks the whole text: the INI layout, every section and key exactly once, the
// sizes and values, profile numbers that match their sections and are named once,
// at most 128 profiles, and every profile number of "ProfileManagement" (active,
// standards, peak-shift) naming a profile of the file. On refusal `error` says why.
bool ParseSettings(std::string_view text, Settings* settings, std::string* error);

}  // namespace apwrreg
