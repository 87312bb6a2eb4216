// The store as shipped: what the current values start as and what a bDefault of 1
// returns. Eight installed profiles (1 full power, the mains standard; 2 long
// battery life, the battery standard; 6 DVD playback; 7 and 8 the profiles of the
// peak-shift modes), the global action block, the defaults, the gauge weights and
// the options. Idle times fit the applet's steps; the settings suit the default
// notebook (8 processor levels, 3 cooling methods, standby and hibernation).
#pragma once

#include <wintypes.h>

#include <optional>
#include <string>
#include <string_view>

#include "APwrReg.h"
#include "AQWInstall.h"
#include "SettingsFile.h"

namespace apwrreg::factory {

inline constexpr const char* kVersion = "7.02.00";
inline constexpr USHORT kFullPower = 1;
inline constexpr USHORT kLongBatteryLife = 2;
inline constexpr USHORT kDvdPlayback = 6;
inline constexpr USHORT kFirstPeakShift = 7;   // "Батарея не заряжена"
inline constexpr USHORT kSecondPeakShift = 8;  // "Питание от сети отключено"
// Where the setup program puts the product.
inline constexpr const char* kInstallPath = AQW_INSTALL_FOLDER;

// The user status and profile-manager flag a new user starts with.
inline constexpr DWORD kUserStatus = 2;
inline constexpr DWORD kVPMInstalled = 0;

AQW_DEFAULT_INFO DefaultInfo();
PERF_RATE PerfRate();
AQW_ACTION Action();
ProfileManagement Management();  // no scheme yet
StoreOptions Options();

// Installed profile `id` as shipped: its icon is the applet's icon `id` in
// `installPath`, and the full-power profile takes its standby from `defaults`.
// Nothing for a number that no installed profile has.
std::optional<AQW_PROFILE> Profile(USHORT id, std::string_view installPath,
                                   const AQW_DEFAULT_INFO& defaults);

// All of it as one settings set, as a settings file carries it.
Settings AllSettings(std::string_view installPath, const AQW_DEFAULT_INFO& defaults);

}  // namespace apwrreg::factory
