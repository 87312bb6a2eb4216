// The task scheduler's pages as a person uses them: a program on the running machine shows
// the three pages of "Low Battery Alarm Program" in a modeless sheet, the person types a
// program, changes the battery settings and presses OK or Cancel, and the job file on the
// machine's disk says what was chosen, or stays as it was.
#include <gtest/gtest.h>
#include <mstask.h>
#include <winuser.h>

#include <filesystem>
#include <string>

#include "BootedMachine.h"
#include "tasks/JobFile.h"
#include "tasks/TaskFolder.h"
#include "tasks/scheduler/TaskPageIds.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/FileContents.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedUser.h"

namespace qw::test {
namespace {
namespace fs = std::filesystem;

const std::string kSheet = "#32770:Low Battery Alarm Program";

class SheetHost {
public:
    SheetHost() : child_((BinDir().parent_path() / "tests" / "task_sheet_host").string()) {
        std::string line = child_.ReadLine();
        EXPECT_EQ(line.rfind("shown ", 0), 0u) << line;
        if (line.rfind("shown ", 0) == 0)
            sheet_ = HWND(static_cast<uint32_t>(std::stoul(line.substr(6), nullptr, 16)));
    }
    // Waits until the program has dealt with the input so far and drawn its effect.
    void Settle() {
        ASSERT_TRUE(PostMessageA(sheet_, WM_APP + 81, 0, 0));
        EXPECT_EQ(child_.ReadLine(), "settled");
    }
    // After the person ended the sheet: the program destroys it and lets everything go.
    void ExpectClosed() {
        EXPECT_EQ(child_.ReadLine(), "closed");
        EXPECT_EQ(child_.ReadLine(), "released 0");
        EXPECT_EQ(child_.Wait(), 0);
    }

private:
    LineChild child_;
    HWND sheet_{};
};

class TaskPages : public ::testing::Test {
protected:
    fs::path Job() const {
        return booted.Machine().DriveC() / "WINDOWS" / "Tasks" / "Low Battery Alarm Program.job";
    }
    std::string Control(int id) const { return kSheet + "/#" + std::to_string(id); }

    // Clicks the tab whose page holds control `id` and waits for that page.
    HWND ShowPage(SheetHost& host, int tab, int id) {
        HWND task = user.Find(kSheet + "/:Task");
        RECT page;
        GetWindowRect(task, &page);
        // The tab row above the page: "Task", "Schedule", "Settings" from the left.
        const int centres[] = {18, 64, 122};
        user.Click(page.left + centres[tab], page.top - 12);
        HWND shown = user.WaitFor(Control(id));
        host.Settle();
        return shown;
    }

    Screenshot Keep(SheetHost& host, const std::string& name) {
        host.Settle();
        Screenshot shot = Screenshot::Take(user.Find(kSheet));
        EXPECT_GT(shot.Width(), 0);
        shot.Keep(name);
        return shot;
    }

    // Whether the control's left part holds dark (text or check mark) pixels in the shot.
    bool DrawnDark(const Screenshot& shot, int id, int width) const {
        RECT sheet, control;
        GetWindowRect(user.Find(kSheet), &sheet);
        GetWindowRect(user.Find(Control(id)), &control);
        for (int y = control.top + 2; y < control.bottom - 2; ++y)
            for (int x = control.left + 2; x < control.left + width; ++x) {
                uint32_t rgb = shot.Pixel(x - sheet.left, y - sheet.top);
                if (rgb != 0xFFFFFFFF && ((rgb >> 16) & 0xFF) < 0x60 &&
                    ((rgb >> 8) & 0xFF) < 0x60 && (rgb & 0xFF) < 0x60)
                    return true;
            }
        return false;
    }

    // Whether the boxes of two check boxes (their first 14 pixels) are drawn differently.
    bool BoxesDiffer(const Screenshot& shot, int a, int b) const {
        RECT sheet, ra, rb;
        GetWindowRect(user.Find(kSheet), &sheet);
        GetWindowRect(user.Find(Control(a)), &ra);
        GetWindowRect(user.Find(Control(b)), &rb);
        for (int dy = 0; dy < ra.bottom - ra.top; ++dy)
            for (int dx = 0; dx < 14; ++dx)
                if (shot.Pixel(ra.left + dx - sheet.left, ra.top + dy - sheet.top) !=
                    shot.Pixel(rb.left + dx - sheet.left, rb.top + dy - sheet.top))
                    return true;
        return false;
    }

    BootedMachine booted;
    ScriptedUser user;
};

TEST_F(TaskPages, OkSavesTheProgramAndTheBatterySettingsInTheJobFile) {
    SheetHost host;
    HWND run = user.WaitFor(Control(IDC_RUN));
    EXPECT_EQ(user.Text(run), "");
    std::string account = user.Text(user.Find(Control(IDC_RUN_AS)));
    EXPECT_NE(account.find("\\user"), std::string::npos) << account;
    EXPECT_EQ(user.Check(user.Find(Control(IDC_ENABLED))), BST_CHECKED);
    user.Click(run);
    user.Type("C:\\Tools\\Beep.exe -loud");
    user.WaitFor(kSheet + "/Edit:C:\\Tools\\Beep.exe -loud");
    user.Click(user.Find(Control(IDC_COMMENT)));
    host.Settle();
    user.Type("Wake up");
    user.WaitFor(kSheet + "/Edit:Wake up");
    Screenshot task = Keep(host, "TaskPages-Task");
    EXPECT_TRUE(DrawnDark(task, IDC_RUN, 60)) << "the typed program is drawn";
    EXPECT_FALSE(DrawnDark(task, IDC_START_IN, 60)) << "no folder is given";

    ShowPage(host, 1, IDC_TRIGGER_KIND);
    Keep(host, "TaskPages-Schedule");

    HWND noStart = ShowPage(host, 2, IDC_NO_BATTERY_START);
    HWND stop = user.Find(Control(IDC_KILL_ON_BATTERY));
    LRESULT noStartWas = user.Check(noStart), stopWas = user.Check(stop);
    user.Click(noStart);
    user.Click(stop);
    host.Settle();
    EXPECT_NE(user.Check(noStart), noStartWas);
    EXPECT_NE(user.Check(stop), stopWas);
    Screenshot settings = Keep(host, "TaskPages-Settings");
    EXPECT_EQ(BoxesDiffer(settings, IDC_NO_BATTERY_START, IDC_WAKE), noStartWas != BST_CHECKED)
        << "its box shows a check mark when checked, unlike the unchecked one below";

    EXPECT_FALSE(fs::exists(Job())) << "nothing is written before OK";
    user.Click(user.Find(kSheet + "/Button:OK"));
    host.ExpectClosed();

    tasks::Job job;
    std::string why;
    ASSERT_TRUE(tasks::ReadJobAt(Job(), &job, &why)) << why;
    EXPECT_EQ(job.application, u"C:\\Tools\\Beep.exe");
    EXPECT_EQ(job.parameters, u"-loud");
    EXPECT_EQ(job.comment, u"Wake up");
    EXPECT_EQ((job.flags & TASK_FLAG_DONT_START_IF_ON_BATTERIES) != 0, noStartWas != BST_CHECKED);
    EXPECT_EQ((job.flags & TASK_FLAG_KILL_IF_GOING_ON_BATTERIES) != 0, stopWas != BST_CHECKED);
    EXPECT_EQ(job.flags & TASK_FLAG_DISABLED, 0u);
    EXPECT_TRUE(job.triggers.empty()) << "the schedule was not touched";

    RunResult list = booted.Quellwatt({"tasks"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_NE(list.out.find("Low Battery Alarm Program\tC:\\Tools\\Beep.exe -loud"),
              std::string::npos)
        << list.out;
}

TEST_F(TaskPages, CancelLeavesTheJobFileAsItWas) {
    tasks::Job job = tasks::NewJob();
    job.application = u"C:\\Tools\\Old.exe";
    job.flags = TASK_FLAG_DONT_START_IF_ON_BATTERIES;
    fs::create_directories(Job().parent_path());
    DWORD error = 0;
    ASSERT_TRUE(tasks::WriteJobAt(Job(), job, &error)) << error;
    auto before = FileContents(Job());
    ASSERT_TRUE(before);

    SheetHost host;
    HWND run = user.WaitFor(Control(IDC_RUN));
    EXPECT_EQ(user.Text(run), "C:\\Tools\\Old.exe");
    user.Click(run);
    user.Key("End");
    user.Type(" -changed");
    user.WaitFor(kSheet + "/Edit:C:\\Tools\\Old.exe -changed");
    HWND noStart = ShowPage(host, 2, IDC_NO_BATTERY_START);
    EXPECT_EQ(user.Check(noStart), BST_CHECKED);
    user.Click(noStart);
    user.Click(user.Find(kSheet + "/Button:Cancel"));
    host.ExpectClosed();
    EXPECT_EQ(FileContents(Job()), before);
}

}  // namespace
}  // namespace qw::test
