// The machine's task folder: work items are the .job files of C:\WINDOWS\Tasks, named
// by their file names, as the product's renames leave them.
#include <gtest/gtest.h>
#include <winerror.h>

#include <filesystem>
#include <fstream>

#include "tasks/TaskFolder.h"
#include "testsupport/FileContents.h"
#include "testsupport/TestMachine.h"

namespace qw::tasks {
namespace {
namespace fs = std::filesystem;

class TaskFolder : public ::testing::Test {
protected:
    fs::path Folder() const { return tm.DriveC() / "WINDOWS" / "Tasks"; }
    std::vector<std::string> Listed() {
        std::vector<FolderJob> jobs;
        DWORD error = 0;
        EXPECT_TRUE(ListJobs(&jobs, &error)) << error;
        std::vector<std::string> names;
        for (const FolderJob& job : jobs) names.push_back(job.name);
        return names;
    }
    void Write(const std::string& name, const std::u16string& application) {
        Job job = NewJob();
        job.application = application;
        DWORD error = 0;
        ASSERT_TRUE(WriteJobFile(name, job, &error)) << error;
    }

    test::TestMachine tm;
};

using Names = std::vector<std::string>;

TEST_F(TaskFolder, IsTheWindowsDirectorysTasksFolder) {
    EXPECT_EQ(FolderWindowsPath(), "C:\\WINDOWS\\Tasks");
    fs::path host;
    DWORD error = 0;
    ASSERT_TRUE(FolderHost(&host, &error));
    EXPECT_TRUE(fs::equivalent(host, Folder()));
    EXPECT_EQ(Listed(), Names{});
}

TEST_F(TaskFolder, AJobWrittenIsAFileOfItsNameThatParses) {
    Write("Low Battery Alarm Program", u"C:\\Tools\\Beep.exe");
    auto bytes = test::FileContents(Folder() / "Low Battery Alarm Program.job");
    ASSERT_TRUE(bytes);
    Job job;
    std::string why;
    ASSERT_TRUE(ParseJob(std::vector<uint8_t>(bytes->begin(), bytes->end()), &job, &why)) << why;
    EXPECT_EQ(job.application, u"C:\\Tools\\Beep.exe");
    // Nothing but the job is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);
}

TEST_F(TaskFolder, NamesAreFileNamesWithoutRegardToCase) {
    Write("Critical Battery Alarm Program", u"a.exe");
    Write("low battery alarm program", u"b.exe");
    // Rewriting under another spelling keeps the file's own.
    Write("LOW BATTERY ALARM PROGRAM", u"c.exe");
    std::ofstream(Folder() / "notes.txt") << "not a job";
    fs::create_directory(Folder() / "Folder.job");
    EXPECT_EQ(Listed(), (Names{"Critical Battery Alarm Program", "low battery alarm program"}));
    Job job;
    std::string why;
    ASSERT_TRUE(ReadJobFile("Low Battery Alarm Program", &job, &why)) << why;
    EXPECT_EQ(job.application, u"c.exe");
    EXPECT_FALSE(ReadJobFile("Low3", &job, &why));
    EXPECT_EQ(why, "no such task");
}

TEST_F(TaskFolder, ARenamedFileIsTheTaskOfItsNewName) {
    Write("Low Battery Alarm Program", u"C:\\Tools\\Beep.exe");
    fs::rename(Folder() / "Low Battery Alarm Program.job", Folder() / "Low3.job");
    EXPECT_EQ(Listed(), Names{"Low3"});
    Job job;
    std::string why;
    EXPECT_FALSE(ReadJobFile("Low Battery Alarm Program", &job, &why));
    ASSERT_TRUE(ReadJobFile("low3", &job, &why)) << why;
    EXPECT_EQ(job.application, u"C:\\Tools\\Beep.exe");
}

TEST_F(TaskFolder, RefusesNamesThatAreNoFileName) {
    DWORD error = 0;
    for (const char* name : {"", "..", "a\\b", "a/b", "c:x", "w*", "q?", "<>", "a|b", "tab\t"}) {
        EXPECT_FALSE(WriteJobFile(name, NewJob(), &error)) << name;
        EXPECT_EQ(error, DWORD(ERROR_INVALID_NAME)) << name;
    }
    EXPECT_EQ(Listed(), Names{});
}

TEST_F(TaskFolder, AnUnreadableJobSaysWhy) {
    std::ofstream(Folder() / "Broken.job") << "short";
    Job job;
    std::string why;
    EXPECT_FALSE(ReadJobFile("Broken", &job, &why));
    EXPECT_EQ(why, "shorter than the fixed-length section");
    EXPECT_EQ(Listed(), Names{"Broken"});
}

TEST_F(TaskFolder, AMachineWithoutTheFolderHasNoJobs) {
    fs::remove_all(Folder());
    std::vector<FolderJob> jobs;
    DWORD error = 0;
    EXPECT_FALSE(ListJobs(&jobs, &error));
    EXPECT_EQ(error, DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(WriteJobFile("x", NewJob(), &error));
    EXPECT_EQ(error, DWORD(ERROR_PATH_NOT_FOUND));
}

}  // namespace
}  // namespace qw::tasks
