#include <gtest/gtest.h>

#include "kernel/Machine.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

TEST(Machine, CreatedMachineHasTheDefaultNotebook) {
    test::TestMachine tm;
    Machine m(tm.Dir());
    const MachineConfig& c = m.Config();
    EXPECT_EQ(c.Text("os", "platform"), "nt");
    EXPECT_EQ(c.Integer("os", "major"), 5);
    EXPECT_EQ(c.Integer("os", "minor"), 1);
    EXPECT_EQ(c.Integer("os", "build"), 2600);
    EXPECT_EQ(c.Integer("processor", "levels"), 8);
    EXPECT_EQ(c.Integer("memory", "total_mb"), 512);
    EXPECT_EQ(c.Integer("disk", "free_mb"), 20480);
    EXPECT_EQ(c.Text("user", "group"), "administrators");
    EXPECT_EQ(c.Integer("battery1", "remaining") * 100 / c.Integer("battery1", "full_capacity"),
              78);
    EXPECT_TRUE(std::filesystem::is_directory(tm.DriveC() / "WINDOWS" / "Tasks"));
    EXPECT_EQ(m.AnsiCodePage(), 1251u);
}

TEST(Machine, CreateRefusesADirectoryThatIsNotEmpty) {
    test::TestMachine tm;
    EXPECT_THROW(Machine::Create(tm.Dir()), MachineError);
}

TEST(Machine, MalformedIniNamesFileAndLine) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"[os]\nmajor = 5\nnonsense\n", "m.ini:3: expected 'key = value'"},
        {"major = 5\n", "m.ini:1: setting outside of any [section]"},
        {"[os]\nmajor = 5\nmajor = 6\n", "m.ini:3: 'major' given twice"},
        {"[os]\nbogus = 1\n", "m.ini:2: unknown setting 'bogus' in [os]"},
        {"[os]\nmajor = x\n", "m.ini:2: os.major: 'x' is not a number between 3 and 10"},
        {"[power]\nac = maybe\n", "m.ini:2: power.ac: 'maybe' is not one of mains,battery,unknown"},
        {"[gizmo]\na = 1\n", "m.ini:2: unknown section [gizmo]"},
        {"[os\n", "m.ini:1: malformed section header"},
    };
    for (const Case& c : cases) {
        try {
            MachineConfig::Parse(c.text, "m.ini");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const MachineError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
                << "got: " << e.what();
        }
    }
}

TEST(Machine, SetChecksAndKeepsComments) {
    test::TestMachine tm;
    Machine m(tm.Dir());
    m.Set("os.build", "2195");
    EXPECT_EQ(m.Config().Integer("os", "build"), 2195);
    m.Set("battery2.remaining", "1000");
    EXPECT_EQ(Machine(tm.Dir()).Config().Integer("battery2", "remaining"), 1000);
    EXPECT_THROW(m.Set("os.major", "77"), MachineError);
    EXPECT_THROW(m.Set("os.nothing", "1"), MachineError);
    EXPECT_EQ(Machine(tm.Dir()).Config().Integer("os", "major"), 5);
    EXPECT_NE(tm.ReadFile("machine.ini").find("; 78 %"), std::string::npos);
}

TEST(Machine, LocateFollowsQwMachine) {
    test::TestMachine tm;
    EXPECT_EQ(Machine::Locate(), tm.Dir());
    EXPECT_EQ(Machine::Current().Dir(), tm.Dir());
}

}  // namespace
}  // namespace qw
