// What the running machine keeps of its hardware in machine.ini: desktopd writes a
// burst of hardware changes behind its replies, so a desktop killed in the middle
// leaves a whole file with the values of one moment of the burst, and a machine shut
// down keeps the last change.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "BootedMachine.h"
#include "kernel/Machine.h"
#include "machine/MachineLink.h"

namespace qw::test {
namespace {

namespace proto = desktop::proto;

// Step k of a burst: the charge and the brightness change together, in one request,
// so that any moment of the burst has brightness = 1 + k % 8 with charge = Charge(k).
long long Charge(int k) {
    return 1000 + 10 * k;
}
std::vector<proto::SettingChange> Step(int k) {
    return {{"battery1.remaining", std::to_string(Charge(k)), false},
            {"display.brightness", std::to_string(1 + k % 8), false}};
}

// The step whose values machine.ini holds: -1 for the values it had before the burst.
int StepInFile(const TestMachine& tm, int steps, long long chargeBefore) {
    // A file cut short or torn does not parse, or lacks what the schema asks for.
    MachineConfig ini = MachineConfig::Parse(tm.ReadFile("machine.ini"), "machine.ini");
    long long charge = ini.Integer("battery1", "remaining");
    if (charge == chargeBefore) return -1;
    for (int k = 0; k < steps; ++k)
        if (Charge(k) == charge) {
            EXPECT_EQ(ini.Integer("display", "brightness"), 1 + k % 8) << "torn at step " << k;
            return k;
        }
    ADD_FAILURE() << "a charge no step wrote: " << charge;
    return -2;
}

void Reap(int pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

TEST(HardwarePersistence, ADesktopKilledInABurstLeavesAWholeMachineIniOfOneMomentOfIt) {
    BootedMachine booted;
    const long long before =
        MachineConfig::Parse(booted.Machine().ReadFile("machine.ini"), "machine.ini")
            .Integer("battery1", "remaining");
    constexpr int kSteps = 400;
    int answered = 0;
    for (int k = 0; k < kSteps; ++k) {
        if (k == kSteps / 2) {
            ASSERT_EQ(kill(booted.ServerPid(), SIGKILL), 0);
        }
        proto::MachineChangeReply reply;
        if (!machine::Change(Step(k), &reply)) break;
        ASSERT_EQ(reply.error, 0u) << reply.reason;
        answered = k + 1;
    }
    Reap(booted.ServerPid());
    EXPECT_GE(answered, kSteps / 2);
    const int kept = StepInFile(booted.Machine(), answered, before);
    EXPECT_GE(kept, -1);

    // Booted again, the machine is what the file says.
    RunResult boot = booted.Quellwatt({"machine", "boot"});
    ASSERT_EQ(boot.exitCode, 0) << boot.err;
    proto::HardwareFacts facts;
    ASSERT_TRUE(machine::Facts(&facts));
    ASSERT_FALSE(facts.batteries.empty());
    EXPECT_EQ(facts.batteries[0].remaining, kept < 0 ? before : Charge(kept));
    EXPECT_EQ(facts.brightness, kept < 0 ? facts.brightness : static_cast<uint32_t>(1 + kept % 8));
    // Nothing of the interrupted write is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(booted.Machine().Dir()))
        EXPECT_EQ(entry.path().filename().string().rfind("machine.ini.", 0), std::string::npos)
            << entry.path();
    booted.Shutdown();
}

struct Ending {
    const char* name;
    void (*end)(BootedMachine& booted);
};

const Ending kEndings[] = {
    {"ShutdownVerb", [](BootedMachine& booted) { booted.Shutdown(); }},
    {"Sigterm",
     [](BootedMachine& booted) {
         ASSERT_EQ(kill(booted.ServerPid(), SIGTERM), 0);
         Reap(booted.ServerPid());
     }},
};

class CleanEnding : public testing::TestWithParam<Ending> {};

TEST_P(CleanEnding, KeepsTheLastHardwareChangeOfABurst) {
    BootedMachine booted;
    constexpr int kSteps = 50;
    for (int k = 0; k < kSteps; ++k) {
        proto::MachineChangeReply reply;
        ASSERT_TRUE(machine::Change(Step(k), &reply));
        ASSERT_EQ(reply.error, 0u) << reply.reason;
    }
    // The hardware library's own durable settings, right before the end.
    proto::HardwareCallReply call;
    ASSERT_TRUE(machine::CallHardware("SetCoolingMethod", {3, 2}, &call));
    ASSERT_EQ(call.result, 1);
    GetParam().end(booted);
    EXPECT_EQ(StepInFile(booted.Machine(), kSteps, -1), kSteps - 1);
    MachineConfig ini = MachineConfig::Parse(booted.Machine().ReadFile("machine.ini"), "ini");
    EXPECT_EQ(ini.Integer("cooling", "method"), 2);
}

INSTANTIATE_TEST_SUITE_P(Endings, CleanEnding, testing::ValuesIn(kEndings),
                         [](const testing::TestParamInfo<Ending>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace qw::test
