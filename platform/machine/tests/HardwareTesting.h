// Shared by the hardware tests: changing a test machine's hardware as the command
// line does without a running desktop, and reading it back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/server/MachineState.h"
#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace qw::test {

using desktop::proto::SettingChange;

// Applies the changes to machine.ini as the offline command line would; the
// machine's desktop (in-process or desktopd) sees them at its next request.
inline void Rewire(const TestMachine& tm, const std::vector<SettingChange>& changes) {
    desktop::server::MachineState state(tm.Dir() / "machine.ini");
    std::string reason;
    bool powerChanged = false;
    ASSERT_TRUE(state.Change(changes, &reason, &powerChanged)) << reason;
}

inline SettingChange Set(const std::string& key, const std::string& value) {
    return {key, value, false};
}
inline SettingChange Remove(const std::string& section) {
    return {section, "", true};
}

// A second battery beside the default one.
inline std::vector<SettingChange> SecondBattery(const std::string& full,
                                                const std::string& remaining) {
    return {Set("battery2.design_capacity", "40000"), Set("battery2.full_capacity", full),
            Set("battery2.remaining", remaining), Set("battery2.voltage", "10800"),
            Set("battery2.rate", "0")};
}

}  // namespace qw::test
