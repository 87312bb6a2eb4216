// Property sheets driven by a person at the running desktop: a wizard found by its title and
// taken through Next, Back and Finish by clicks on its buttons, a page refusing to be left and
// one jumping over another; a sheet whose tabs turn with Ctrl+Tab and Ctrl+PgDn and that ends
// with its OK button.
#include <gtest/gtest.h>
#include <winuser.h>

#include <iostream>
#include <string>
#include <vector>

#include "BootedMachine.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/ScriptedUser.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

class SheetsOnScreen : public ::testing::Test {
protected:
    SheetsOnScreen() : peer((BinDir().parent_path() / "tests" / "sheet_peer").string()) {
        Expect("ready ");
    }
    ~SheetsOnScreen() override {
        if (HasFailure())
            for (const std::string& line : said) std::cerr << "the program said: " << line << "\n";
        peer.WriteLine("quit");
    }
    // The peer's next line that starts with `prefix`, without it.
    std::string Expect(const std::string& prefix) {
        for (;;) {
            std::string line = Next();
            if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
        }
    }
    // Reads on until the peer has said each of `lines`, in whatever order.
    void ExpectAll(std::vector<std::string> lines) {
        while (!lines.empty()) std::erase(lines, Next());
    }
    // The peer's next line, whatever it is.
    std::string Next() {
        said.push_back(peer.ReadLine());
        return said.back();
    }

    BootedMachine booted;
    LineChild peer;
    ScriptedUser user;
    std::vector<std::string> said;
};

TEST_F(SheetsOnScreen, APersonTakesTheWizardThroughNextBackAndFinish) {
    peer.WriteLine("wizard");
    user.WaitFor("#32770:New profile");
    ExpectAll({"shown", "page Name", "focus name"});  // the first field has the focus
    // The person ticks "skip" and thinks better of it, then types a name into the field:
    // each click is heard before the next step, so the keys go where the focus is.
    HWND skip = user.Find("#32770:New profile/Button:Skip the checks");
    user.Click(skip);
    EXPECT_EQ(Next(), "checked 1002 1");
    user.Click(skip);
    EXPECT_EQ(Next(), "checked 1002 0");
    user.Click(user.Find("#32770:New profile/Edit"));
    EXPECT_EQ(Next(), "focus name");
    user.Type("Office");
    Expect("name Office");
    EXPECT_EQ(user.Text(user.Find("#32770:New profile/Edit")), "Office");
    EXPECT_FALSE(user.Enabled(user.Find("#32770:New profile/Button:< Back")));
    user.Click(user.Find("#32770:New profile/Button:Next >"));
    EXPECT_EQ(Next(), "page Ready");
    // Not ready yet: the page keeps the wizard.
    user.Click(user.Find("#32770:New profile/Button:Next >"));
    EXPECT_EQ(Next(), "refused");
    HWND ready = user.Find("#32770:New profile/Button:The battery is charged");
    user.Click(ready);
    EXPECT_EQ(Next(), "checked 1003 1");
    EXPECT_EQ(user.Check(ready), BST_CHECKED);
    // Back, skip the checks: Next jumps to the last page.
    user.Click(user.Find("#32770:New profile/Button:< Back"));
    ExpectAll({"page Name", "focus name"});
    user.Click(skip);
    EXPECT_EQ(Next(), "checked 1002 1");
    user.Click(user.Find("#32770:New profile/Button:Next >"));
    EXPECT_EQ(Next(), "page Done");
    EXPECT_EQ(user.Text(user.Find("#32770:New profile/Static:Press Finish to keep the profile.")),
              "Press Finish to keep the profile.");
    HWND finish = user.Find("#32770:New profile/Button:Finish");
    EXPECT_TRUE(IsWindowVisible(finish));
    EXPECT_EQ(user.Click(finish), finish);
    EXPECT_EQ(Next(), "finish Office");
    EXPECT_EQ(Next(), "result 1");
    user.WaitGone("#32770:New profile");
}

TEST_F(SheetsOnScreen, CtrlTabTurnsTheTabsAndOkEndsTheSheet) {
    peer.WriteLine("sheet");
    user.WaitFor("#32770:Alarms");
    ExpectAll({"shown", "page General"});
    HWND dim = user.Find("#32770:Alarms/Button:Dim the display on battery");
    EXPECT_EQ(user.Click(dim), dim);
    EXPECT_EQ(Next(), "checked 1005 1");
    user.Key("Ctrl+Tab");
    EXPECT_EQ(Next(), "page Local");
    user.Key("Ctrl+Tab");  // round to the first
    EXPECT_EQ(Next(), "page General");
    user.Key("Ctrl+Shift+Tab");
    EXPECT_EQ(Next(), "page Local");
    user.Key("Ctrl+PgDn");
    EXPECT_EQ(Next(), "page General");
    user.Click(user.Find("#32770:Alarms/Button:OK"));
    EXPECT_EQ(Next(), "apply General");
    EXPECT_EQ(Next(), "apply Local");
    EXPECT_EQ(Next(), "result 1");
}

}  // namespace
}  // namespace qw::test
