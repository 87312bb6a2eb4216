// Shared by the control library's tests: machines of the three Windows versions, the
// library's state on a fresh machine, a policy with every group, and readers of what Windows
// keeps.
#pragma once

#include <APwrPolicy.h>
#include <gtest/gtest.h>
#include <powrprof.h>

#include <string>

#include "MainCtl.h"
#include "Platform.h"
#include "registry/Registry.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/WriteCounter.h"

namespace aqwmainctl::test {

inline constexpr const char* kWindows98 =
    "os.platform = windows\nos.major = 4\nos.minor = 10\nos.build = 2222";
inline constexpr const char* kWindows2000 = "os.major = 5\nos.minor = 0\nos.build = 2195";
inline constexpr const char* kLimitedUser = "user.group = users";

// The number of the product's own scheme in these tests; the store makes it as a copy of a
// Windows scheme.
inline constexpr USHORT kScheme = 6;

inline void MakeProductScheme(UINT id = kScheme) {
    POWER_POLICY p;
    ASSERT_TRUE(ReadPwrScheme(1, &p));
    UINT n = id;
    ASSERT_TRUE(WritePwrScheme(&n, u"Quellwatt", u"", &p));
}

// The library's state with the real powrprof.dll and the machine's platform code; the
// hardware library is not loaded unless asked for.
struct MainCtlState {
    explicit MainCtlState(bool withHardware = false) {
        if (withHardware) ctl.m_Hardware.Load();
        EXPECT_TRUE(ctl.m_PowerScheme.Load());
        ctl.m_dwPlatform = ReadPlatformCode();
    }
    CMainCtl ctl;
};

// Every group, in the values a typical battery profile has.
inline APWR_POLICY FullPolicy(ULONG flags = MODIFY_ALL) {
    APWR_POLICY p = {};
    p.ulModifyFlag = flags;
    p.usBrightnessLevel = 5;
    p.usProcessorMode = 2;
    p.usProcessorSpeed = 4;
    p.usCoolingMethod = 2;
    p.ulVideoTimeout = 300;
    p.ulHddTimeout = 600;
    p.ulStandbyTimeout = 600;
    p.ulHibernateTimeout = 1800;
    p.usPowerButton = 4;
    p.usLidClose = 2;
    p.usSleepButton = 3;
    p.usPasswordResume = 0;
    p.usLowAlarmEnable = 1;
    p.usLowAlarmLevel = 12;
    p.usLowAlarmNotify = 3;
    p.usLowAlarmAction = 3;
    p.usLowAlarmProgram = 0;
    p.usCriticalAlarmEnable = 1;
    p.usCriticalAlarmLevel = 4;
    p.usCriticalAlarmNotify = 3;
    p.usCriticalAlarmAction = 3;
    p.usCriticalAlarmProgram = 0;
    return p;
}

inline POWER_POLICY StoredScheme(UINT id = kScheme) {
    POWER_POLICY p = {};
    EXPECT_TRUE(ReadPwrScheme(id, &p));
    return p;
}

inline GLOBAL_POWER_POLICY StoredGlobal() {
    GLOBAL_POWER_POLICY g = {};
    EXPECT_TRUE(ReadGlobalPwrPolicy(&g));
    return g;
}

inline MACHINE_PROCESSOR_POWER_POLICY StoredProcessorScheme(UINT id = kScheme) {
    MACHINE_PROCESSOR_POWER_POLICY p = {};
    EXPECT_TRUE(ReadProcessorPwrScheme(id, &p));
    return p;
}

inline SYSTEM_POWER_POLICY InForce(POWER_INFORMATION_LEVEL level) {
    SYSTEM_POWER_POLICY p = {};
    EXPECT_EQ(CallNtPowerInformation(level, nullptr, 0, &p, sizeof p), 0);
    return p;
}

inline PROCESSOR_POWER_POLICY ProcessorInForce(POWER_INFORMATION_LEVEL level) {
    PROCESSOR_POWER_POLICY p = {};
    EXPECT_EQ(CallNtPowerInformation(level, nullptr, 0, &p, sizeof p), 0);
    return p;
}

inline UINT ActiveScheme() {
    UINT id = 0;
    EXPECT_TRUE(GetActivePwrScheme(&id));
    return id;
}

using qw::test::WriteCounter;

// `quellwatt powercfg /query N` as a person would run it: the value of `label`, or "".
inline std::string QueryLine(UINT id, const std::string& label) {
    qw::test::RunResult r = qw::test::Run("quellwatt", {"powercfg", "/query", std::to_string(id)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string key = label + ": ";
    size_t at = r.out.find("\n" + key);
    if (at == std::string::npos) return "";
    at += 1 + key.size();
    return r.out.substr(at, r.out.find('\n', at) - at);
}

inline bool SameAction(const POWER_ACTION_POLICY& a, const POWER_ACTION_POLICY& b) {
    return a.Action == b.Action && a.Flags == b.Flags && a.EventCode == b.EventCode;
}

}  // namespace aqwmainctl::test
