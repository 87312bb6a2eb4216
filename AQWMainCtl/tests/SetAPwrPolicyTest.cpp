#include <gtest/gtest.h>
#include <shlwapi.h>
#include <winerror.h>

#include <cstring>

#include "machine/PowerKeys.h"
#include "tests/ControlLibrary.h"
#include "tests/HardwareRecord.h"
#include "tests/MainCtlTesting.h"
#include "testsupport/TestMachine.h"

namespace aqwmainctl::test {
namespace {

template <class Record>
bool SameBytes(const Record& a, const Record& b) {
    return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

class SetAPwrPolicyTest {
public:
    explicit SetAPwrPolicyTest(const ControlLibrary& library)
        : set_(library.Export<AQWMAINCTL_SETAPWRPOLICY>("SetAPwrPolicy")) {}
    int operator()(APWR_POLICY policy, USHORT scheme = kScheme) const {
        return set_(&scheme, &policy);
    }

private:
    AQWMAINCTL_SETAPWRPOLICY set_;
};

TEST(SetAPwrPolicy, AFlagOfZeroYieldsOneAndTouchesNothing) {
    qw::test::TestMachine tm;
    MakeProductScheme();
    ControlLibrary library;
    SetAPwrPolicyTest set(library);
    HardwareRecord record;
    WriteCounter writes;
    EXPECT_EQ(set(FullPolicy(0)), 1);
    EXPECT_EQ(writes.Writes(), 0u);
    EXPECT_TRUE(record.Calls().empty());
    EXPECT_EQ(ActiveScheme(), 1u);
}

TEST(SetAPwrPolicy, OnlyTheBrightnessBitChangesOnlyTheBrightness) {
    qw::test::TestMachine tm;
    MakeProductScheme();
    ControlLibrary library;
    SetAPwrPolicyTest set(library);
    HardwareRecord record;
    WriteCounter writes;
    EXPECT_EQ(set(FullPolicy(MODIFY_BRIGHTNESS)), 1);
    EXPECT_EQ(writes.Writes(), 0u);
    EXPECT_EQ(ActiveScheme(), 1u);
    EXPECT_EQ(record.Calls(), std::vector<std::string>{"SetBrightness(5) = 1"});
    EXPECT_EQ(Facts().brightness, 5u);
}

TEST(SetAPwrPolicy, EveryGroupInItsOrderOnWindowsXp) {
    qw::test::TestMachine tm;
    MakeProductScheme();
    ControlLibrary library;
    SetAPwrPolicyTest set(library);
    HardwareRecord record;
    APWR_POLICY p = FullPolicy(MODIFY_ALL);
    p.usProcessorSpeed = 2;  // constant throttling, whatever the mode
    EXPECT_EQ(set(p), 1);
    // Brightness, then the processor level, then cooling with the machine's cooling type.
    EXPECT_EQ(record.Calls(),
              (std::vector<std::string>{"SetBrightness(5) = 1", "SetCPULevel(2) = 1",
                                        "SetCoolingMethod(3,2) = 1"}));
    EXPECT_EQ(ActiveScheme(), kScheme);
    // The processor mode wrote adaptive, the speed then constant (hardware kind 1).
    EXPECT_EQ(StoredProcessorScheme().ProcessorPolicyAc.DynamicThrottle, PO_THROTTLE_CONSTANT);
    EXPECT_EQ(QueryLine(kScheme, "throttle dc"), "constant");
    EXPECT_EQ(QueryLine(kScheme, "hibernate ac"), "30 min");
    EXPECT_EQ(QueryLine(kScheme, "low alarm flags"), "0x3");
}

TEST(SetAPwrPolicy, OnWindowsXpSpeedFourFollowsTheMode) {
    qw::test::TestMachine tm;
    MakeProductScheme();
    ControlLibrary library;
    SetAPwrPolicyTest set(library);
    APWR_POLICY p = FullPolicy(MODIFY_PROCESSOR_SPEED);
    p.usProcessorSpeed = 4;
    p.usProcessorMode = 2;
    EXPECT_EQ(set(p), 1);
    EXPECT_EQ(StoredProcessorScheme().ProcessorPolicyDc.DynamicThrottle, PO_THROTTLE_ADAPTIVE);
    p.usProcessorMode = 0;
    EXPECT_EQ(set(p), 1);
    EXPECT_EQ(StoredProcessorScheme().ProcessorPolicyDc.DynamicThrottle, PO_THROTTLE_NONE);
}

TEST(SetAPwrPolicy, AFailingGlobalPolicyReadReturnsZeroBeforeAnyChange) {
    qw::test::TestMachine tm;
    MakeProductScheme();
    ControlLibrary library;
    SetAPwrPolicyTest set(library);
    // The user's half of the global policy is damaged: ReadGlobalPwrPolicy fails.
    HKEY key{};
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, qw::power::kUserGlobal, 0, KEY_WRITE, &key), 0);
    const BYTE torn[10] = {};
    ASSERT_EQ(RegSetValueExA(key, "Policies", 0, REG_BINARY, torn, sizeof torn), 0);
    RegCloseKey(key);
    const POWER_POLICY before = StoredScheme();
    HardwareRecord record;
    WriteCounter writes;
    EXPECT_EQ(set(FullPolicy(MODIFY_ALL)), 0);
    EXPECT_EQ(writes.Writes(), 0u);
    EXPECT_TRUE(record.Calls().empty());
    EXPECT_TRUE(SameBytes(StoredScheme(), before));
    EXPECT_EQ(ActiveScheme(), 1u);
}

TEST(SetAPwrPolicy, AUserWhoMayNotWriteSchemesChangesOnlyThePoliciesInForce) {
    qw::test::TestMachine tm(kLimitedUser);
    const POWER_POLICY schemeBefore = StoredScheme(1);
    const GLOBAL_POWER_POLICY globalBefore = StoredGlobal();
    ControlLibrary library;
    SetAPwrPolicyTest set(library);
    int authority = -1;
    ASSERT_EQ(library.Export<int(WINAPIV*)(int*)>("CheckUserAuthority")(&authority), 1);
    EXPECT_EQ(authority, 0);
    EXPECT_EQ(set(FullPolicy(MODIFY_SCHEME)), 1);
    for (POWER_INFORMATION_LEVEL side : {SystemPowerPolicyAc, SystemPowerPolicyDc}) {
        SYSTEM_POWER_POLICY s = InForce(side);
        EXPECT_EQ(s.VideoTimeout, 300u) << side;
        EXPECT_EQ(s.DozeS4Timeout, 1200u) << side;
    }
    EXPECT_TRUE(SameBytes(StoredScheme(1), schemeBefore));
    EXPECT_TRUE(SameBytes(StoredGlobal(), globalBefore));
    POWER_POLICY none;
    EXPECT_FALSE(ReadPwrScheme(kScheme, &none));  // the scheme number is not used
    EXPECT_EQ(ActiveScheme(), 1u);
}

TEST(SetAPwrPolicy, ForALimitedUserTheProcessorSpeedGoesIntoThePoliciesInForce) {
    qw::test::TestMachine tm(kLimitedUser);
    const MACHINE_PROCESSOR_POWER_POLICY stored = StoredProcessorScheme(1);
    ControlLibrary library;
    SetAPwrPolicyTest set(library);
    HardwareRecord record;
    APWR_POLICY p = FullPolicy(MODIFY_PROCESSOR_SPEED);
    p.usProcessorSpeed = 2;
    EXPECT_EQ(set(p), 1);
    EXPECT_EQ(ProcessorInForce(ProcessorPowerPolicyAc).DynamicThrottle, PO_THROTTLE_CONSTANT);
    EXPECT_EQ(ProcessorInForce(ProcessorPowerPolicyDc).DynamicThrottle, PO_THROTTLE_CONSTANT);
    EXPECT_TRUE(SameBytes(StoredProcessorScheme(1), stored));
    EXPECT_EQ(record.Calls(), std::vector<std::string>{"SetCPULevel(2) = 1"});
}

TEST(SetAPwrPolicy, OnWindows98TheProcessorModeIsNothingAndTheSpeedOnlyTheLevel) {
    qw::test::TestMachine tm(kWindows98);
    MakeProductScheme();
    ControlLibrary library;
    SetAPwrPolicyTest set(library);
    HardwareRecord record;
    WriteCounter writes;
    EXPECT_EQ(set(FullPolicy(MODIFY_PROCESSOR_MODE | MODIFY_PROCESSOR_SPEED)), 1);
    EXPECT_EQ(writes.Writes(), 0u);
    EXPECT_EQ(record.Calls(), std::vector<std::string>{"SetCPULevel(4) = 1"});
}

TEST(SetAPwrPolicy, AFailingHardwareCallEndsTheCallAndKeepsWhatWasDone) {
    qw::test::TestMachine tm("faults.failing_entries = SetBrightness");
    MakeProductScheme();
    ControlLibrary library;
    SetAPwrPolicyTest set(library);
    HardwareRecord record;
    EXPECT_EQ(set(FullPolicy(MODIFY_ALL)), 0);
    // The scheme and the processor mode were written; the speed and cooling never came.
    EXPECT_EQ(ActiveScheme(), kScheme);
    EXPECT_EQ(QueryLine(kScheme, "throttle ac"), "adaptive");
    EXPECT_EQ(record.Calls(), std::vector<std::string>{"SetBrightness(5) = 0"});
}

TEST(SetAPwrPolicy, NullArgumentsFail) {
    qw::test::TestMachine tm;
    ControlLibrary library;
    auto set = library.Export<AQWMAINCTL_SETAPWRPOLICY>("SetAPwrPolicy");
    USHORT scheme = kScheme;
    APWR_POLICY p = FullPolicy(0);
    EXPECT_EQ(set(nullptr, &p), 0);
    EXPECT_EQ(set(&scheme, nullptr), 0);
}

}  // namespace
}  // namespace aqwmainctl::test
