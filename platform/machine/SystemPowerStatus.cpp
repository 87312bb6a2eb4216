#include "machine/SystemPowerStatus.h"

#include <errhandlingapi.h>
#include <winerror.h>

#include <algorithm>

#include "machine/MachineLink.h"

namespace qw::machine {

BATTERY_STATUS BatteryStatusOf(const proto::HardwareFacts& facts,
                               const proto::BatteryFacts& battery) {
    BATTERY_STATUS s{};
    if (facts.acLine == AC_LINE_ONLINE) s.PowerState |= BATTERY_POWER_ON_LINE;
    if (facts.acLine == AC_LINE_OFFLINE) s.PowerState |= BATTERY_DISCHARGING;
    if (facts.acLine != AC_LINE_OFFLINE && battery.rate > 0) s.PowerState |= BATTERY_CHARGING;
    if (uint64_t(battery.remaining) * 100 < uint64_t(battery.fullCapacity) * 5)
        s.PowerState |= BATTERY_CRITICAL;
    s.Capacity = battery.remaining;
    s.Voltage = battery.voltage;
    s.Rate = battery.rate;
    return s;
}

int CombinedPercent(const proto::HardwareFacts& facts) {
    uint64_t remaining = 0, full = 0;
    for (const auto& b : facts.batteries) {
        remaining += b.remaining;
        full += b.fullCapacity;
    }
    if (full == 0) return -1;
    return static_cast<int>(std::min<uint64_t>(100, remaining * 100 / full));
}

SYSTEM_POWER_STATUS SystemPowerStatusOf(const proto::HardwareFacts& facts) {
    SYSTEM_POWER_STATUS s{};
    s.ACLineStatus = static_cast<BYTE>(facts.acLine);
    s.BatteryLifeTime = BATTERY_LIFE_UNKNOWN;
    s.BatteryFullLifeTime = BATTERY_LIFE_UNKNOWN;
    if (facts.batteries.empty()) {
        s.BatteryFlag = BATTERY_FLAG_NO_BATTERY;
        s.BatteryLifePercent = BATTERY_PERCENTAGE_UNKNOWN;
        return s;
    }
    int percent = CombinedPercent(facts);
    if (facts.batteryOpenFault || percent < 0) {
        s.BatteryFlag = BATTERY_FLAG_UNKNOWN;
        s.BatteryLifePercent = BATTERY_PERCENTAGE_UNKNOWN;
        return s;
    }
    s.BatteryLifePercent = static_cast<BYTE>(percent);
    if (percent > 66) s.BatteryFlag |= BATTERY_FLAG_HIGH;
    if (percent < 33) s.BatteryFlag |= BATTERY_FLAG_LOW;
    if (percent < 5) s.BatteryFlag |= BATTERY_FLAG_CRITICAL;
    int64_t remaining = 0, full = 0, rate = 0;
    for (const auto& b : facts.batteries) {
        if (BatteryStatusOf(facts, b).PowerState & BATTERY_CHARGING)
            s.BatteryFlag |= BATTERY_FLAG_CHARGING;
        remaining += b.remaining;
        full += b.fullCapacity;
        rate += b.rate;
    }
    // The time left is known only while the batteries are being drained.
    if (facts.acLine == AC_LINE_OFFLINE && rate < 0) {
        s.BatteryLifeTime = static_cast<DWORD>(remaining * 3600 / -rate);
        s.BatteryFullLifeTime = static_cast<DWORD>(full * 3600 / -rate);
    }
    return s;
}

}  // namespace qw::machine

BOOL WINAPI GetSystemPowerStatus(LPSYSTEM_POWER_STATUS lpSystemPowerStatus) {
    if (lpSystemPowerStatus == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    qw::machine::proto::HardwareFacts facts;
    if (!qw::machine::Facts(&facts)) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    *lpSystemPowerStatus = qw::machine::SystemPowerStatusOf(facts);
    return TRUE;
}
