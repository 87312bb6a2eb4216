// quellwatt tasks: the task folder's work items as a person reads them.
#include <gtest/gtest.h>
#include <mstask.h>
#include <objbase.h>

#include <filesystem>
#include <fstream>

#include "tasks/TaskFolder.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

// Puts work items into a test machine's task folder, either directly through the tasks library or
// through COM, then runs `quellwatt tasks` as a child process and compares its output and exit
// status. The child sees only what has reached the disk, so each item must be saved before the
// run. WriteJob takes no machine, so a test creates its TestMachine first. It returns void because
// ASSERT_TRUE needs that, and a failed write ends WriteJob alone, not the calling test.
void WriteJob(const std::string& name, const std::u16string& program, const std::u16string& args,
              DWORD flags = 0) {
    tasks::Job job = tasks::NewJob();
    job.application = program;
    job.parameters = args;
    job.workingDirectory = u"C:\\Tools";
    job.flags = flags;
    DWORD error = 0;
    ASSERT_TRUE(tasks::WriteJobFile(name, job, &error)) << error;
}

TEST(TasksCommand, ListsTheFoldersJobsWithTheirProgramsAndArguments) {
    test::TestMachine tm;
    auto empty = test::Run("quellwatt", {"tasks"});
    EXPECT_EQ(empty.exitCode, 0) << empty.err;
    // A folder without jobs is a success with no output, unlike a folder that is gone, which exits
    // with 1.
    EXPECT_EQ(empty.out, "");

    // Written out of name order on purpose: the list comes back sorted, "Low Battery..." before
    // "Low3" because a blank sorts before '3'.
    WriteJob("Low Battery Alarm Program", u"C:\\Tools\\Beep.exe", u"/low \"two words\"");
    WriteJob("Low3", u"C:\\Программы\\Сигнал.exe", u"", TASK_FLAG_DISABLED);
    WriteJob("Critical0", u"", u"");
    auto list = test::Run("quellwatt", {"tasks"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    // Arguments follow the program after one blank, and empty ones leave no trailing blank.
    EXPECT_EQ(list.out,
              "Critical0\t(no program)\n"
              "Low Battery Alarm Program\tC:\\Tools\\Beep.exe /low \"two words\"\n"
              "Low3\tC:\\Программы\\Сигнал.exe\t(disabled)\n");

    auto json = test::Run("quellwatt", {"--json", "tasks"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(json.out.find("{\"name\":\"Low Battery Alarm Program\",\"program\":\"C:\\\\Tools\\\\"
                            "Beep.exe\",\"arguments\":\"/low \\\"two words\\\"\","
                            "\"workingDirectory\":\"C:\\\\Tools\",\"disabled\":false}"),
              std::string::npos)
        << json.out;
    // rfind from position 0 can match only at the start, so 0 means the output begins with this
    // text.
    EXPECT_EQ(json.out.rfind("{\"folder\":\"C:\\\\WINDOWS\\\\Tasks\",\"tasks\":[", 0), 0u);
    EXPECT_EQ(test::Run("quellwatt", {"tasks", "extra"}).exitCode, 2);
}

TEST(TasksCommand, NamesTheJobsThatDoNotParseAndListsTheRest) {
    test::TestMachine tm;
    WriteJob("Good", u"C:\\Tools\\Beep.exe", u"");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // child runs.
    std::ofstream(tm.DriveC() / "WINDOWS" / "Tasks" / "Bad.job") << "not a job";
    auto list = test::Run("quellwatt", {"tasks"});
    EXPECT_EQ(list.exitCode, 1);
    // One bad job makes the exit status 1 but does not keep the good ones off stdout.
    EXPECT_EQ(list.out, "Good\tC:\\Tools\\Beep.exe\n");
    EXPECT_EQ(list.err,
              "quellwatt tasks: cannot read Bad (shorter than the fixed-length section)\n");

    std::filesystem::remove_all(tm.DriveC() / "WINDOWS" / "Tasks");
    auto gone = test::Run("quellwatt", {"tasks"});
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_EQ(gone.err,
              "quellwatt tasks: the task folder C:\\WINDOWS\\Tasks cannot be read: error 3\n");
}

// What the applet saves through the machine's task scheduler is what a person lists.
TEST(TasksCommand, ListsAWorkItemSavedThroughTheScheduler) {
    test::TestMachine tm;
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ITaskScheduler* scheduler = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_CTaskScheduler, nullptr, CLSCTX_INPROC_SERVER,
                               IID_ITaskScheduler, reinterpret_cast<void**>(&scheduler)),
              S_OK);
    ITask* task = nullptr;
    ASSERT_EQ(scheduler->NewWorkItem(u"Critical Battery Alarm Program.job", CLSID_CTask, IID_ITask,
                                     reinterpret_cast<IUnknown**>(&task)),
              S_OK);
    task->SetApplicationName(u"C:\\WINDOWS\\system32\\shutdown.exe");
    task->SetParameters(u"-s -t 0");
    IPersistFile* file = nullptr;
    ASSERT_EQ(task->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
    // A null name saves to the file the item already has, here the one given to NewWorkItem.
    EXPECT_EQ(file->Save(nullptr, TRUE), S_OK);
    // Every interface is released before CoUninitialize, after which the pointers may no longer be
    // used.
    file->Release();
    task->Release();
    scheduler->Release();
    CoUninitialize();

    auto list = test::Run("quellwatt", {"tasks"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out,
              "Critical Battery Alarm Program\tC:\\WINDOWS\\system32\\shutdown.exe -s -t 0\n");
}

}  // namespace
}  // namespace qw
