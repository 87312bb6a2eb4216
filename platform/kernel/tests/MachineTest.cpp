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

// A battery of a hand-written machine.ini, with its remaining charge on line 4.
std::string Battery(const char* section, int remaining, int full = 48000) {
    return std::string("[") + section +
           "]\ndesign_capacity = 50000\nfull_capacity = " + std::to_string(full) +
           "\nremaining = " + std::to_string(remaining) + "\nvoltage = 11100\n";
}

TEST(Machine, ABrokenRelationBetweenSettingsNamesFileLineAndRelation) {
    struct Case {
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {Battery("battery1", 99840),
         "m.ini:4: battery1.remaining: 99840 is more than battery1.full_capacity (48000)"},
        {"[processor]\nlevels = 4\n",
         "m.ini:2: processor.levels: 4 is less than processor.level (8)"},
        {"[processor]\nlevels = 4\nlevel = 6\n",
         "m.ini:3: processor.level: 6 is more than processor.levels (4)"},
        {"[cooling]\ntypes = 2\nmethod = 2\n",
         "m.ini:3: cooling.method: 2 is not below cooling.types (2)"},
        {"[battery1]\ndesign_capacity = 50000\nremaining = 100\n",
         "m.ini:2: battery1.full_capacity: a battery needs design_capacity, full_capacity, "
         "remaining and voltage"},
        {Battery("battery1", 100) + "tag = 7\n" + Battery("battery2", 100) + "tag = 7\n",
         "m.ini:12: battery2.tag: 7 is battery1's tag"},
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
    EXPECT_NO_THROW(MachineConfig::Parse(Battery("battery1", 48000), "m.ini"));
}

TEST(Machine, SetRefusesABrokenRelationAsTheCommandLineDoesAndKeepsTheFile) {
    test::TestMachine tm;
    Machine m(tm.Dir());
    const std::string before = tm.ReadFile("machine.ini");
    struct Case {
        const char* key;
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"battery1.remaining", "99840",
         "battery1.remaining: 99840 is more than battery1.full_capacity (48000)"},
        {"battery1.full_capacity", "30000",
         "battery1.full_capacity: 30000 is less than battery1.remaining (37440)"},
        {"battery2.remaining", "1000", "battery2.design_capacity: a battery needs"},
        {"user.name", "Ivan\n2", "user.name: the value holds a line break"},
    };
    for (const Case& c : cases) {
        try {
            m.Set(c.key, c.value);
            ADD_FAILURE() << "accepted: " << c.key << " " << c.value;
        } catch (const MachineError& e) {
            std::string what = e.what();
            EXPECT_EQ(what.rfind(c.expected, 0), 0u) << "got: " << what;
        }
    }
    EXPECT_EQ(tm.ReadFile("machine.ini"), before);
    EXPECT_EQ(m.Config().Integer("battery1", "remaining"), 37440);
}

TEST(Machine, TextWithCommentCharactersOrEdgeBlanksIsStoredAndReadBackExactly) {
    test::TestMachine tm;
    for (const char* name :
         {"Ivan #2", "Ivan ;2", "Ivan\t#", " Ivan ", "\"Ivan\"", "\"a\\b", "Ivan#2"}) {
        Machine(tm.Dir()).Set("user.name", name);
        EXPECT_EQ(Machine(tm.Dir()).UserName(), name);
    }
    // Only what would not read back is quoted; the rest of the file keeps its comments.
    Machine(tm.Dir()).Set("user.name", "Ivan #2");
    const std::string ini = tm.ReadFile("machine.ini");
    EXPECT_NE(ini.find("\nname = \"Ivan #2\"\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("remaining = 37440  ; 78 %"), std::string::npos) << ini;
    Machine(tm.Dir()).Set("user.name", "Ivan#2");
    EXPECT_NE(tm.ReadFile("machine.ini").find("\nname = Ivan#2\n"), std::string::npos);
}

TEST(Machine, QuotedValuesAreReadAsAPersonWritesThem) {
    const MachineConfig c = MachineConfig::Parse(
        "[user]\nname = \"Ivan #2\"  ; the second Ivan\n[os]\nservice_pack = \"\"\n", "m.ini");
    EXPECT_EQ(c.Text("user", "name"), "Ivan #2");
    EXPECT_EQ(c.Text("os", "service_pack"), "");
    for (const char* bad : {"[user]\nname = \"Ivan\n", "[user]\nname = \"Ivan\" 2\n"}) {
        try {
            MachineConfig::Parse(bad, "m.ini");
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const MachineError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("m.ini:2: ", 0), 0u) << e.what();
        }
    }
}

TEST(Machine, SetChecksAndKeepsComments) {
    test::TestMachine tm;
    Machine m(tm.Dir());
    m.Set("os.build", "2195");
    EXPECT_EQ(m.Config().Integer("os", "build"), 2195);
    m.Set("power.ac", "battery");
    EXPECT_EQ(Machine(tm.Dir()).Config().Text("power", "ac"), "battery");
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
