// APeculiarity.dll as the control library uses it: loaded by name, its 15 entry points
// resolved by name, each answering from the machine and acting on it, every call
// recorded where a test and a person can read it.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <winerror.h>

#include <cstring>
#include <string>

#include "APeculiarity.h"
#include "BootedMachine.h"
#include "desktop/server/MachineState.h"
#include "kernel/WinPath.h"
#include "machine/MachineLink.h"
#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

class HardwareLibrary {
public:
    HardwareLibrary() {
        module_ = LoadLibraryA(paths::ToWindows(BinDir() / "APeculiarity.dll").c_str());
        if (!module_) throw std::runtime_error("APeculiarity.dll does not load");
    }
    ~HardwareLibrary() { FreeLibrary(module_); }

    template <class F>
    F Entry(const char* name) const {
        return reinterpret_cast<F>(GetProcAddress(module_, name));
    }
    HMODULE Module() const { return module_; }

private:
    HMODULE module_;
};

std::vector<machine::proto::HardwareCallRecord> Calls() {
    std::vector<machine::proto::HardwareCallRecord> calls;
    EXPECT_TRUE(machine::HardwareCalls(0, &calls));
    return calls;
}

desktop::proto::HardwareFacts Saved(const TestMachine& tm) {
    return desktop::server::MachineState(tm.Dir() / "machine.ini").Facts();
}

TEST(APeculiarity, EveryEntryPointResolvesByName) {
    TestMachine tm;
    HardwareLibrary library;
    for (const char* name : kAPeculiarityEntries) {
        SetLastError(kSentinel);
        EXPECT_NE(library.Entry<FARPROC>(name), nullptr) << name;
    }
}

TEST(APeculiarity, QueriesAnswerFromTheMachine) {
    TestMachine tm(
        "processor.kind = 18\nprocessor.speed_step = 0\nprocessor.levels = 6\n"
        "processor.level = 4\ncooling.types = 2\ncooling.method = 1\ncooling.energy_star = 7\n"
        "display.brightness = 5\npower.standby_drain = 400\npower.hibernate_drain = 0\n"
        "ehss.high = 75\nehss.window = 60");
    HardwareLibrary lib;
    WORD word = 0xAAAA;
    DWORD dword = 0xAAAAAAAA;
    int level = -1;
    EXPECT_EQ(lib.Entry<PFN_GetCoolingType>("GetCoolingType")(&word), 1);
    EXPECT_EQ(word, 2);
    EXPECT_EQ(lib.Entry<PFN_GetCoolingMethod>("GetCoolingMethod")(&word), 1);
    EXPECT_EQ(word, 1);
    EXPECT_EQ(lib.Entry<PFN_CheckCPUType>("CheckCPUType")(&word), 1);
    EXPECT_EQ(word, 18);
    EXPECT_EQ(lib.Entry<PFN_CheckSpeedStepMode>("CheckSpeedStepMode")(&dword), 1);
    EXPECT_EQ(dword, 0u);
    EXPECT_EQ(lib.Entry<PFN_GetBrightness>("GetBrightness")(&level), 1);
    EXPECT_EQ(level, 5);
    EXPECT_EQ(lib.Entry<PFN_GetCPUControlLevel>("GetCPUControlLevel")(&word), 1);
    EXPECT_EQ(word, 6);
    EXPECT_EQ(lib.Entry<PFN_GetCPULevel>("GetCPULevel")(&word), 1);
    EXPECT_EQ(word, 4);
    EXPECT_EQ(lib.Entry<PFN_CheckEnergyStar>("CheckEnergyStar")(&word), 1);
    EXPECT_EQ(word, 7);
    EXPECT_EQ(lib.Entry<PFN_PowerSaveExistence>("PowerSaveExistence")(), 1);
    EXPECT_EQ(lib.Entry<PFN_SpeedStepExistence>("SpeedStepExistence")(), 1);

    auto holdTime = lib.Entry<PFN_GetEstimateHoldTime>("GetEstimateHoldTime");
    DWORD state = APEC_STATE_STANDBY, rate = 0xAAAA;
    EXPECT_EQ(holdTime(&state, &rate), 1);
    EXPECT_EQ(rate, 400u);
    state = APEC_STATE_HIBERNATE;
    EXPECT_EQ(holdTime(&state, &rate), 1);
    EXPECT_EQ(rate, 0u) << "0: the hold time is unknown";
    state = 5;
    rate = 0xAAAA;
    EXPECT_EQ(holdTime(&state, &rate), 0);
    EXPECT_EQ(rate, 0xAAAAu);

    EHSS_PARAM block;
    std::memset(&block, 0xAA, sizeof block);
    EXPECT_EQ(lib.Entry<PFN_GetEHSSParam>("GetEHSSParam")(&block), 1);
    EXPECT_EQ(block.wEnable, 1);
    EXPECT_EQ(block.wHighThreshold, 75);
    EXPECT_EQ(block.wLowThreshold, 20);
    EXPECT_EQ(block.wHighCountLimit, 3);
    EXPECT_EQ(block.wLowCountLimit, 3);
    EXPECT_EQ(block.wInterval, 1000);
    EXPECT_EQ(block.wWindow, 60);

    // Every call is recorded with what the hardware was told and what it answered.
    auto calls = Calls();
    ASSERT_EQ(calls.size(), 14u);
    EXPECT_EQ(calls[0].entry, "GetCoolingType");
    EXPECT_EQ(calls[0].pid, static_cast<uint32_t>(getpid()));
    EXPECT_EQ(calls[10].entry, "GetEstimateHoldTime");
    EXPECT_EQ(calls[10].args, (std::vector<int64_t>{3}));
    EXPECT_EQ(calls[10].out, (std::vector<int64_t>{400}));
    EXPECT_EQ(calls[12].result, 0);
    EXPECT_EQ(calls[13].entry, "GetEHSSParam");
    EXPECT_EQ(calls[13].out.size(), 7u);
}

TEST(APeculiarity, SettersActOnTheMachineWithinItsRangesOnly) {
    TestMachine tm("processor.levels = 6\nprocessor.level = 4\ncooling.types = 2");
    HardwareLibrary lib;
    auto setBrightness = lib.Entry<PFN_SetBrightness>("SetBrightness");
    auto setLevel = lib.Entry<PFN_SetCPULevel>("SetCPULevel");
    auto setCooling = lib.Entry<PFN_SetCoolingMethod>("SetCoolingMethod");
    WORD w = 3;
    EXPECT_EQ(setBrightness(&w), 1);
    w = 9;
    EXPECT_EQ(setBrightness(&w), 0);
    w = 2;
    EXPECT_EQ(setLevel(&w), 1);
    w = 7;
    EXPECT_EQ(setLevel(&w), 0) << "above the machine's 6 levels";
    w = 0;
    EXPECT_EQ(setLevel(&w), 0);
    WORD type = 2, method = 1;
    EXPECT_EQ(setCooling(&type, &method), 1);
    method = 2;
    EXPECT_EQ(setCooling(&type, &method), 0) << "the machine offers methods 0 and 1";
    type = 3;
    method = 0;
    EXPECT_EQ(setCooling(&type, &method), 0) << "not the machine's cooling type";
    EXPECT_EQ(setLevel(nullptr), 0);

    // The machine keeps what the hardware was told in machine.ini, but for the
    // processor's level, which lasts while the machine runs.
    auto saved = Saved(tm);
    EXPECT_EQ(saved.brightness, 3u);
    EXPECT_EQ(saved.coolingMethod, 1u);
    EXPECT_EQ(saved.processorLevel, 4u);
    desktop::proto::HardwareFacts now;
    ASSERT_TRUE(machine::Facts(&now));
    EXPECT_EQ(now.processorLevel, 2u);
    WORD current = 0;
    EXPECT_EQ(lib.Entry<PFN_GetCPULevel>("GetCPULevel")(&current), 1);
    EXPECT_EQ(current, 2);

    auto calls = Calls();
    ASSERT_EQ(calls.size(), 9u) << "a null pointer tells the hardware nothing";
    EXPECT_EQ(calls[3].entry, "SetCPULevel");
    EXPECT_EQ(calls[3].args, (std::vector<int64_t>{7}));
    EXPECT_EQ(calls[3].result, 0);
    EXPECT_EQ(calls[7].args, (std::vector<int64_t>{3, 0}));
}

TEST(APeculiarity, NoSpeedControlMeansNoSpeedStep) {
    TestMachine tm("processor.kind = 0");
    HardwareLibrary lib;
    EXPECT_EQ(lib.Entry<PFN_SpeedStepExistence>("SpeedStepExistence")(), 0);
}

TEST(APeculiarity, MissingEntryPointsAreNotFoundByNameOrOrdinal) {
    TestMachine tm("faults.missing_entries = SetCPULevel getcpulevel");
    HardwareLibrary lib;
    for (const char* name : {"SetCPULevel", "GetCPULevel"}) {
        SetLastError(kSentinel);
        EXPECT_EQ(GetProcAddress(lib.Module(), name), nullptr) << name;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    }
    EXPECT_NE(lib.Entry<FARPROC>("GetCPUControlLevel"), nullptr);
    // A fault set while the library is loaded counts from the next look-up on.
    Machine(tm.Dir()).Set("faults.missing_entries", "");
    EXPECT_NE(lib.Entry<FARPROC>("SetCPULevel"), nullptr);
}

TEST(APeculiarity, FailingEntryPointsAnswerZeroAndChangeNothing) {
    TestMachine tm("faults.failing_entries = GetBrightness,SetBrightness GetEHSSParam");
    HardwareLibrary lib;
    int level = -7;
    EXPECT_EQ(lib.Entry<PFN_GetBrightness>("GetBrightness")(&level), 0);
    EXPECT_EQ(level, -7);
    WORD w = 2;
    EXPECT_EQ(lib.Entry<PFN_SetBrightness>("SetBrightness")(&w), 0);
    EHSS_PARAM block{};
    EXPECT_EQ(lib.Entry<PFN_GetEHSSParam>("GetEHSSParam")(&block), 0);
    EXPECT_EQ(block.wWindow, 0);
    EXPECT_EQ(Saved(tm).brightness, 8u);
    auto calls = Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].entry, "SetBrightness");
    EXPECT_EQ(calls[1].args, (std::vector<int64_t>{2}));
    EXPECT_EQ(calls[1].result, 0);
    WORD max = 0;
    EXPECT_EQ(lib.Entry<PFN_GetCPUControlLevel>("GetCPUControlLevel")(&max), 1);
}

TEST(APeculiarityOnARunningMachine, AnotherProcessReadsTheCallsWithQuellwatt) {
    BootedMachine booted;
    HardwareLibrary lib;
    WORD w = 5;
    ASSERT_EQ(lib.Entry<PFN_SetCPULevel>("SetCPULevel")(&w), 1);
    RunResult calls = booted.Quellwatt({"machine", "hardware"});
    ASSERT_EQ(calls.exitCode, 0) << calls.err;
    EXPECT_EQ(calls.out, "1 pid=" + std::to_string(getpid()) + " SetCPULevel(5) = 1\n");
    EXPECT_NE(booted.Quellwatt({"machine", "show"}).out.find("level 5 of 8"), std::string::npos);
    EXPECT_EQ(booted.Quellwatt({"machine", "hardware", "--after", "1"}).out, "");
}

}  // namespace
}  // namespace qw::test
