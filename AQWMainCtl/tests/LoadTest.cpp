#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <winerror.h>

#include "AQWTrace/tests/TraceLines.h"
#include "tests/ControlLibrary.h"
#include "tests/HardwareRecord.h"
#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace aqwmainctl::test {
namespace {

using qw::test::kSentinel;

struct TraceLine {
    std::string source;
    int level;
};

std::vector<TraceLine> Traces(const qw::test::TestMachine& tm) {
    std::vector<TraceLine> out;
    for (const std::string& line : aqwtrace::test::Lines(tm.ReadFile("trace.log"))) {
        auto record = aqwtrace::test::Parse(line);
        EXPECT_TRUE(record) << line;
        if (record) out.push_back({record->source, record->level});
    }
    return out;
}

// The library alone; false (with the error) when its load fails. The hardware library is
// brought in first when it can be, as ControlLibrary does.
HMODULE LoadByPath() {
    LoadLibraryA(BuiltLibrary("APeculiarity.dll").c_str());
    SetLastError(kSentinel);
    return LoadLibraryA(BuiltLibrary("AQWMainCtl.dll").c_str());
}

TEST(Load, EveryExportHasItsNameAndItsOrdinal) {
    qw::test::TestMachine tm;
    ControlLibrary library;
    const char* names[18] = {"SetAPwrPolicy",
                             "GetAHwInfo",
                             "GetASwInfo",
                             "GetBright",
                             "SetBright",
                             "CheckUserAuthority",
                             "GetS3Time",
                             "GetS4Time",
                             "GetBatteryRemaining",
                             "SetProcessorMaxPower",
                             "SetSpeedStepExistence",
                             "StartEHSSThread",
                             "EndEHSSThread",
                             "SetActiveScheme",
                             "AQWExistence",
                             "CheckHibernation",
                             "SetHibernation",
                             "CheckHWS4Support"};
    for (WORD ordinal = 1; ordinal <= 18; ++ordinal) {
        const char* name = names[ordinal - 1];
        FARPROC byName = GetProcAddress(library.Module(), name);
        EXPECT_NE(byName, nullptr) << name;
        EXPECT_EQ(GetProcAddress(library.Module(), MAKEINTRESOURCE(ordinal)), byName) << name;
    }
    SetLastError(kSentinel);
    EXPECT_EQ(GetProcAddress(library.Module(), MAKEINTRESOURCE(19)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    // Nothing of the library's own insides is exported.
    EXPECT_EQ(GetProcAddress(library.Module(), "FillSchemeSettings"), nullptr);
}

TEST(Load, AsksTheHardwareInTheOrderOfItsSteps) {
    qw::test::TestMachine tm;
    HardwareRecord record;
    ControlLibrary library;
    EXPECT_EQ(record.Calls(), (std::vector<std::string>{
                                  "PowerSaveExistence() = 1",
                                  "SpeedStepExistence() = 1",
                                  "CheckCPUType() = 1 -> 1",
                                  "GetCPUControlLevel() = 1 -> 8",
                                  "GetCoolingType() = 1 -> 3",
                                  "CheckEnergyStar() = 1 -> 1",
                                  "CheckCPUType() = 1 -> 1",
                                  "CheckSpeedStepMode() = 1 -> 1",
                                  "GetCPUControlLevel() = 1 -> 8",
                              }));
    EXPECT_EQ(tm.ReadFile("trace.log"), "");
}

TEST(Load, WithoutTheHardwareLibraryTheLoadFailsAtTheHardwareInformation) {
    qw::test::TestMachine tm("modules.missing = APeculiarity.dll");
    EXPECT_FALSE(LoadByPath());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
    EXPECT_FALSE(GetModuleHandleA("AQWMainCtl.dll"));
    // The failed load (an operating-system call), then each entry point that the steps up to
    // the hardware information needed: PowerSaveExistence, SpeedStepExistence, CheckCPUType.
    std::vector<TraceLine> traces = Traces(tm);
    ASSERT_EQ(traces.size(), 4u) << tm.ReadFile("trace.log");
    for (const TraceLine& t : traces) EXPECT_EQ(t.source, "AQWMainCtl/Library.cpp");
    EXPECT_EQ(traces[0].level, 7);
    EXPECT_EQ(traces[1].level, 3);
    EXPECT_EQ(traces[3].level, 3);
}

TEST(Load, WithoutPowrprofTheLoadFails) {
    qw::test::TestMachine tm("modules.missing = powrprof.dll");
    HardwareRecord record;
    ControlLibrary* none = nullptr;
    EXPECT_THROW(none = new ControlLibrary, std::runtime_error);
    delete none;
    EXPECT_TRUE(record.Calls().empty());
}

TEST(Load, AFailingSoftwareInformationFailsTheLoad) {
    qw::test::TestMachine tm("faults.failing_entries = CheckSpeedStepMode");
    HardwareRecord record;
    EXPECT_FALSE(LoadByPath());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
    EXPECT_EQ(record.Calls("CheckSpeedStepMode"),
              std::vector<std::string>{"CheckSpeedStepMode() = 0"});
}

TEST(Load, TheLibraryCanBeLoadedAgainAfterItWasFreed) {
    qw::test::TestMachine tm;
    { ControlLibrary first; }
    HardwareRecord record;
    ControlLibrary second;
    EXPECT_EQ(record.Calls("PowerSaveExistence").size(), 1u);
}

}  // namespace
}  // namespace aqwmainctl::test
