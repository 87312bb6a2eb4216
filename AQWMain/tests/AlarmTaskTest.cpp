#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "AlarmTask.h"
#include "StoreMachine.h"

namespace aqwmain::test {
namespace {

namespace fs = std::filesystem;

// Short names of the task files: the live ones, the "Existing" ones, parked ones.
std::string FileName(const std::string& alias) {
    if (alias == "low") return "Low Battery Alarm Program.job";
    if (alias == "critical") return "Critical Battery Alarm Program.job";
    return alias + ".job";
}

using Files = std::map<std::string, std::string>;  // alias -> content

class AlarmTask : public ::testing::Test {
protected:
    explicit AlarmTask(const std::string& settings = {}) : store_(settings) {}

    fs::path Tasks() const { return store_.Machine().DriveC() / "WINDOWS" / "Tasks"; }
    void Put(const Files& files) {
        for (const auto& [alias, content] : files)
            std::ofstream(Tasks() / FileName(alias)) << content;
    }
    // Every file in the task folder, by alias.
    Files Present() const {
        Files files;
        for (const auto& entry : fs::directory_iterator(Tasks())) {
            std::string name = entry.path().filename().string();
            for (const char* live : {"low", "critical"})
                if (name == FileName(live)) name = std::string(live) + ".job";
            std::ifstream in(entry.path());
            std::stringstream s;
            s << in.rdbuf();
            files[name.substr(0, name.size() - 4)] = s.str();
        }
        return files;
    }
    void Setup(USHORT status, int perProfile) {
        CRegistry store;
        ASSERT_NE(store.SetUserStatus(status), 0);
        ASSERT_NE(store.SetActionSetupMethod(perProfile), 0);
    }

    StoreMachine store_;
    CAlarmJobMover mover_;
};

using Operation = std::function<int(CAlarmJobMover&)>;

struct Case {
    const char* name;
    Files before;
    int perProfile;
    DWORD editing;
    Operation operation;
    int result;
    Files after;
    bool traced;
};

const Operation kSetAside = [](CAlarmJobMover& m) { return m.SetAside(); };
const Operation kRestore = [](CAlarmJobMover& m) { return m.Restore(); };
Operation Park(USHORT n) {
    return [n](CAlarmJobMover& m) { return m.Park(n); };
}
Operation Activate(USHORT n, USHORT low, USHORT critical) {
    return [=](CAlarmJobMover& m) { return m.Activate(n, low, critical); };
}

TEST_F(AlarmTask, OperationsMoveTheFilesOfEachKind) {
    const Case cases[] = {
        {"set aside takes the live files away",
         {{"low", "L"}, {"critical", "C"}},
         1,
         0,
         kSetAside,
         1,
         {{"LowExisting", "L"}, {"CriticalExisting", "C"}},
         false},
        {"set aside keeps an earlier Existing file",
         {{"low", "L"}, {"LowExisting", "old"}, {"critical", "C"}},
         1,
         0,
         kSetAside,
         1,
         {{"low", "L"}, {"LowExisting", "old"}, {"CriticalExisting", "C"}},
         false},
        {"set aside with nothing there", {}, 1, 0, kSetAside, 1, {}, false},
        {"restore replaces the live files",
         {{"low", "mine"}, {"LowExisting", "L"}, {"CriticalExisting", "C"}},
         1,
         0,
         kRestore,
         1,
         {{"low", "L"}, {"critical", "C"}},
         false},
        {"park per profile",
         {{"low", "L"}, {"critical", "C"}},
         1,
         0,
         Park(3),
         1,
         {{"Low3", "L"}, {"Critical3", "C"}},
         false},
        {"park with global actions",
         {{"low", "L"}, {"critical", "C"}},
         0,
         0,
         Park(3),
         1,
         {{"Low0", "L"}, {"Critical0", "C"}},
         false},
        {"park of profile 0 does nothing", {{"low", "L"}}, 1, 0, Park(0), 1, {{"low", "L"}}, false},
        {"park onto a parked file fails and leaves the live file",
         {{"low", "L"}, {"Low3", "old"}, {"critical", "C"}},
         1,
         0,
         Park(3),
         0,
         {{"low", "L"}, {"Low3", "old"}, {"Critical3", "C"}},
         true},
        {"activate replaces the live files",
         {{"low", "x"}, {"Low5", "L"}, {"Critical5", "C"}},
         1,
         0,
         Activate(5, 1, 1),
         1,
         {{"low", "L"}, {"critical", "C"}},
         false},
        {"activate only the kinds that run a program",
         {{"Low5", "L"}, {"Critical5", "C"}},
         1,
         0,
         Activate(5, 1, 0),
         1,
         {{"low", "L"}, {"Critical5", "C"}},
         false},
        {"activate with global actions takes the files numbered 0",
         {{"Low0", "L"}, {"Low5", "5"}},
         0,
         0,
         Activate(5, 1, 1),
         1,
         {{"low", "L"}, {"Low5", "5"}},
         false},
        {"activate without a parked file", {}, 1, 0, Activate(5, 1, 1), 1, {}, false},
        {"editing the low task leaves it alone",
         {{"low", "L"}, {"critical", "C"}},
         1,
         CAlarmJobMover::EDIT_LOW,
         Park(2),
         1,
         {{"low", "L"}, {"Critical2", "C"}},
         false},
        {"editing the critical task leaves it alone",
         {{"Low2", "L"}, {"Critical2", "C"}},
         1,
         CAlarmJobMover::EDIT_CRITICAL,
         Activate(2, 1, 1),
         1,
         {{"low", "L"}, {"Critical2", "C"}},
         false},
        {"editing one kind while setting aside",
         {{"low", "L"}, {"critical", "C"}},
         1,
         CAlarmJobMover::EDIT_LOW,
         kSetAside,
         1,
         {{"low", "L"}, {"CriticalExisting", "C"}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(Tasks())) fs::remove(entry.path());
        fs::remove(store_.Machine().Dir() / "trace.log");
        Setup(0, c.perProfile);
        Put(c.before);
        mover_.SetEditing(c.editing);
        EXPECT_EQ(c.operation(mover_), c.result);
        EXPECT_EQ(Present(), c.after);
        if (c.traced)
            EXPECT_EQ(store_.Traces(), std::vector<std::string>{"AQWMain/AlarmTask.cpp 7"});
        else
            EXPECT_TRUE(store_.Traces().empty());
    }
}

TEST_F(AlarmTask, OnlyAdministratorsAndPowerUsersMoveFiles) {
    const struct {
        USHORT status;
        bool moves;
    } cases[] = {{0, true}, {1, true}, {2, false}};
    const Files start = {{"low", "L"}, {"LowExisting", "E"}, {"Low4", "4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        for (const auto& entry : fs::directory_iterator(Tasks())) fs::remove(entry.path());
        Setup(c.status, 1);
        Put(start);
        EXPECT_EQ(mover_.Park(7), 1);
        EXPECT_EQ(mover_.Activate(4, 1, 1), 1);
        EXPECT_EQ(mover_.Restore(), 1);
        EXPECT_EQ(mover_.SetAside(), 1);
        Files moved = {{"Low7", "L"}, {"LowExisting", "E"}};
        EXPECT_EQ(Present(), c.moves ? moved : start);
    }
}

TEST_F(AlarmTask, SwitchingProfilesParksTheOldAndBringsInTheNew) {
    // With global actions the same programs stay in force.
    Setup(0, 0);
    Put({{"low", "L"}, {"critical", "C"}});
    EXPECT_EQ(mover_.Park(2), 1);
    EXPECT_EQ(mover_.Activate(3, 1, 1), 1);
    EXPECT_EQ(Present(), (Files{{"low", "L"}, {"critical", "C"}}));
    // Per profile, a profile that runs no program leaves no live file.
    Setup(0, 1);
    EXPECT_EQ(mover_.Park(3), 1);
    EXPECT_EQ(mover_.Activate(4, 0, 0), 1);
    EXPECT_EQ(Present(), (Files{{"Low3", "L"}, {"Critical3", "C"}}));
    EXPECT_EQ(mover_.Park(4), 1);
    EXPECT_EQ(mover_.Activate(3, 1, 1), 1);
    EXPECT_EQ(Present(), (Files{{"low", "L"}, {"critical", "C"}}));
}

TEST_F(AlarmTask, AccessDeniedCountsOnlyForParkingAndActivating) {
    Setup(0, 1);
    Put({{"low", "mine"}, {"LowExisting", "E"}, {"Low5", "5"}});
    fs::permissions(Tasks() / FileName("low"), fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_EQ(mover_.Restore(), 1);
    EXPECT_TRUE(store_.Traces().empty());
    EXPECT_EQ(mover_.Activate(5, 1, 0), 0);
    EXPECT_EQ(store_.Traces(), std::vector<std::string>{"AQWMain/AlarmTask.cpp 7"});
    EXPECT_EQ(Present(), (Files{{"low", "mine"}, {"LowExisting", "E"}, {"Low5", "5"}}));
}

TEST(AlarmTaskStore, WithoutTheStoreNothingMovesAndTheFailureIsTraced) {
    qw::test::TestMachine machine;
    ASSERT_NE(OpenDll(), 0);
    fs::path tasks = machine.DriveC() / "WINDOWS" / "Tasks";
    std::ofstream(tasks / "Low Battery Alarm Program.job") << "L";
    CAlarmJobMover mover;
    EXPECT_EQ(mover.SetAside(), 1);
    EXPECT_TRUE(fs::exists(tasks / "Low Battery Alarm Program.job"));
    EXPECT_NE(machine.ReadFile("trace.log").find("AQWMain/AlarmTask.cpp"), std::string::npos);
    EXPECT_NE(machine.ReadFile("trace.log").find("level=3"), std::string::npos);
    CloseDll();
}

// The 98 family has neither SystemRoot nor MoveFileExA.
class AlarmTask98 : public AlarmTask {
protected:
    AlarmTask98() : AlarmTask("os.platform = windows\nos.major = 4\nos.minor = 10\n") {}
};

TEST_F(AlarmTask98, MovesByCopyingInTheWindowsFolder) {
    Setup(0, 1);
    Put({{"low", "L"}, {"Low6", "6"}, {"Critical5", "old"}, {"critical", "C"}});
    EXPECT_EQ(mover_.Park(5), 0);  // the critical file is parked already
    EXPECT_EQ(Present(),
              (Files{{"Low5", "L"}, {"Low6", "6"}, {"Critical5", "old"}, {"critical", "C"}}));
    EXPECT_EQ(mover_.Activate(6, 1, 1), 1);
    EXPECT_EQ(Present(),
              (Files{{"Low5", "L"}, {"low", "6"}, {"Critical5", "old"}, {"critical", "C"}}));
}

}  // namespace
}  // namespace aqwmain::test
