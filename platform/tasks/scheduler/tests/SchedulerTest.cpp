// The machine's task scheduler as the applet uses it: created through CoCreateInstance,
// work items made, saved as .job files of the task folder, found again by a fresh
// scheduler, and lost from view under their live name once the file is parked.
#include <gtest/gtest.h>
#include <mstask.h>
#include <objbase.h>
#include <prsht.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../tests/JobBytes.h"
#include "tasks/JobFile.h"
#include "tasks/scheduler/ComObject.h"
#include "testsupport/FileContents.h"
#include "testsupport/TestMachine.h"

namespace qw::tasks::scheduler {
namespace {
namespace fs = std::filesystem;

constexpr HRESULT kFileNotFound = HRESULT(0x80070002);
constexpr HRESULT kFileExists = HRESULT(0x80070050);

class TaskScheduler : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
    void TearDown() override {
        CoUninitialize();
        EXPECT_EQ(LiveObjects(), 0) << "every object made was released";
    }

    ITaskScheduler* NewScheduler() {
        ITaskScheduler* scheduler = nullptr;
        EXPECT_EQ(
            CoCreateInstance(CLSID_CTaskScheduler, nullptr,
                             CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                             IID_ITaskScheduler, reinterpret_cast<void**>(&scheduler)),
            S_OK);
        return scheduler;
    }

    // The names Enum gives, fetched one at a time as the applet does.
    std::vector<std::u16string> Enumerated(ITaskScheduler* scheduler) {
        std::vector<std::u16string> names;
        IEnumWorkItems* items = nullptr;
        EXPECT_EQ(scheduler->Enum(&items), S_OK);
        if (!items) return names;
        LPWSTR* fetched = nullptr;
        ULONG count = 0;
        while (items->Next(1, &fetched, &count) == S_OK) {
            EXPECT_EQ(count, 1u);
            names.emplace_back(fetched[0]);
            CoTaskMemFree(fetched[0]);
            CoTaskMemFree(fetched);
        }
        EXPECT_EQ(fetched, nullptr);
        EXPECT_EQ(count, 0u);
        items->Release();
        return names;
    }

    fs::path Folder() const { return tm.DriveC() / "WINDOWS" / "Tasks"; }

    std::u16string Text(HRESULT (ITask::*get)(LPWSTR*), ITask* task) {
        LPWSTR text = nullptr;
        EXPECT_EQ((task->*get)(&text), S_OK);
        std::u16string out = text ? text : u"(null)";
        CoTaskMemFree(text);
        return out;
    }

    test::TestMachine tm;
};

using Names = std::vector<std::u16string>;
const std::u16string kLive = u"Low Battery Alarm Program.job";

// Makes the live low-alarm work item as the applet does and saves it.
void MakeLowAlarmItem(ITaskScheduler* scheduler) {
    ITask* task = nullptr;
    ASSERT_EQ(scheduler->NewWorkItem(kLive.c_str(), CLSID_CTask, IID_ITask,
                                     reinterpret_cast<IUnknown**>(&task)),
              S_OK);
    ASSERT_EQ(task->SetAccountInformation(u"NOTEBOOK\\User", u""), S_OK);
    ASSERT_EQ(task->SetApplicationName(u"C:\\Tools\\Beep.exe"), S_OK);
    ASSERT_EQ(task->SetParameters(u"/low \"Разряд\""), S_OK);
    ASSERT_EQ(task->SetWorkingDirectory(u"C:\\Tools"), S_OK);
    ASSERT_EQ(task->SetFlags(TASK_FLAG_DONT_START_IF_ON_BATTERIES), S_OK);
    WORD index = 9;
    ITaskTrigger* trigger = nullptr;
    ASSERT_EQ(task->CreateTrigger(&index, &trigger), S_OK);
    EXPECT_EQ(index, 0);
    TASK_TRIGGER t{};
    ASSERT_EQ(trigger->GetTrigger(&t), S_OK);
    t.TriggerType = TASK_TIME_TRIGGER_DAILY;
    t.Type.Daily.DaysInterval = 1;
    t.wStartHour = 9;
    t.wStartMinute = 30;
    EXPECT_EQ(trigger->SetTrigger(&t), S_OK);
    TASK_TRIGGER wrong = t;
    wrong.cbTriggerSize = 40;
    EXPECT_EQ(trigger->SetTrigger(&wrong), E_INVALIDARG);
    trigger->Release();

    IPersistFile* file = nullptr;
    ASSERT_EQ(task->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
    EXPECT_EQ(file->IsDirty(), S_OK);
    ASSERT_EQ(file->Save(nullptr, TRUE), S_OK);
    EXPECT_EQ(file->IsDirty(), S_FALSE);
    LPOLESTR where = nullptr;
    ASSERT_EQ(file->GetCurFile(&where), S_OK);
    EXPECT_EQ(std::u16string(where), u"C:\\WINDOWS\\Tasks\\Low Battery Alarm Program.job");
    CoTaskMemFree(where);
    file->Release();
    task->Release();
}

TEST_F(TaskScheduler, AWorkItemSavedIsAJobFileThatAFreshSchedulerReadsBack) {
    ITaskScheduler* scheduler = NewScheduler();
    ASSERT_TRUE(scheduler);
    EXPECT_EQ(Enumerated(scheduler), Names{});
    MakeLowAlarmItem(scheduler);
    scheduler->Release();

    // The file parses as a job file and holds what was set.
    auto bytes = test::FileContents(Folder() / "Low Battery Alarm Program.job");
    ASSERT_TRUE(bytes);
    Job job;
    std::string why;
    ASSERT_TRUE(ParseJob(std::vector<uint8_t>(bytes->begin(), bytes->end()), &job, &why)) << why;
    EXPECT_EQ(job.application, u"C:\\Tools\\Beep.exe");
    EXPECT_EQ(job.parameters, u"/low \"Разряд\"");
    EXPECT_EQ(job.workingDirectory, u"C:\\Tools");
    EXPECT_EQ(job.flags, DWORD(TASK_FLAG_DONT_START_IF_ON_BATTERIES));
    ASSERT_EQ(job.triggers.size(), 1u);
    EXPECT_EQ(job.triggers[0].TriggerType, TASK_TIME_TRIGGER_DAILY);
    EXPECT_EQ(job.triggers[0].wStartHour, 9);

    scheduler = NewScheduler();
    EXPECT_EQ(Enumerated(scheduler), Names{kLive});
    ITask* task = nullptr;
    ASSERT_EQ(scheduler->Activate(kLive.c_str(), IID_ITask, reinterpret_cast<IUnknown**>(&task)),
              S_OK);
    EXPECT_EQ(Text(&ITask::GetApplicationName, task), u"C:\\Tools\\Beep.exe");
    EXPECT_EQ(Text(&ITask::GetParameters, task), u"/low \"Разряд\"");
    EXPECT_EQ(Text(&ITask::GetWorkingDirectory, task), u"C:\\Tools");
    EXPECT_EQ(Text(&ITask::GetAccountInformation, task), u"NOTEBOOK\\User");
    WORD triggers = 0;
    EXPECT_EQ(task->GetTriggerCount(&triggers), S_OK);
    EXPECT_EQ(triggers, 1);
    HRESULT status = 0;
    EXPECT_EQ(task->GetStatus(&status), S_OK);
    EXPECT_EQ(status, SCHED_S_TASK_HAS_NOT_RUN);
    task->Release();
    // The name without ".job" is the same task.
    ASSERT_EQ(scheduler->Activate(u"low battery alarm program", IID_ITask,
                                  reinterpret_cast<IUnknown**>(&task)),
              S_OK);
    task->Release();
    scheduler->Release();
}

// The file a work item is saved to, laid out by hand: a new work item's defaults, the
// texts and flags set, one daily trigger.
bytes::Bytes SavedFixture() {
    using namespace bytes;
    Bytes b;
    Put16(b, 0x0501), Put16(b, 1);
    b.resize(20, 0);  // the uuid, compared apart
    Put16(b, 70), Put16(b, 164);
    Put16(b, 0), Put16(b, 0), Put16(b, 60), Put16(b, 10);  // retries, idle deadline and wait
    Put32(b, 0x20), Put32(b, 259200000), Put32(b, 0), Put32(b, 0x00041303);
    Put32(b, 0x40);   // not on batteries
    b.resize(68, 0);  // never run
    Put16(b, 0);
    Put16(b, 18), PutChars(b, "C:\\Tools\\Beep.exe");
    Put16(b, 5), PutChars(b, "/low");
    Put16(b, 9), PutChars(b, "C:\\Tools");
    Put16(b, 8), PutChars(b, "ARVENTO");
    Put16(b, 0), Put16(b, 0), Put16(b, 0);  // comment, user data, reserved data
    Put16(b, 1);
    PutDailyTrigger(b);
    return b;
}

TEST_F(TaskScheduler, TheSavedFileIsTheJobFileLaidOutByHand) {
    ITaskScheduler* scheduler = NewScheduler();
    ITask* task = nullptr;
    ASSERT_EQ(scheduler->NewWorkItem(u"Beep", CLSID_CTask, IID_ITask,
                                     reinterpret_cast<IUnknown**>(&task)),
              S_OK);
    task->SetApplicationName(u"C:\\Tools\\Beep.exe");
    task->SetParameters(u"/low");
    task->SetWorkingDirectory(u"C:\\Tools");
    task->SetCreator(u"ARVENTO");
    task->SetFlags(TASK_FLAG_DONT_START_IF_ON_BATTERIES);
    WORD index = 0;
    ITaskTrigger* trigger = nullptr;
    ASSERT_EQ(task->CreateTrigger(&index, &trigger), S_OK);
    TASK_TRIGGER t{};
    t.cbTriggerSize = sizeof t;
    t.wBeginYear = 2006, t.wBeginMonth = 5, t.wBeginDay = 1;
    t.wStartHour = 9, t.wStartMinute = 30;
    t.TriggerType = TASK_TIME_TRIGGER_DAILY;
    t.Type.Daily.DaysInterval = 2;
    ASSERT_EQ(trigger->SetTrigger(&t), S_OK);
    trigger->Release();
    IPersistFile* file = nullptr;
    ASSERT_EQ(task->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
    ASSERT_EQ(file->Save(nullptr, TRUE), S_OK);
    file->Release();
    task->Release();
    scheduler->Release();

    auto saved = test::FileContents(Folder() / "Beep.job");
    ASSERT_TRUE(saved);
    bytes::Bytes got(saved->begin(), saved->end()), want = SavedFixture();
    ASSERT_EQ(got.size(), want.size());
    std::fill(got.begin() + 4, got.begin() + 20, 0);
    EXPECT_EQ(got, want);
}

TEST_F(TaskScheduler, AParkedFileIsNoLongerTheLiveWorkItem) {
    ITaskScheduler* scheduler = NewScheduler();
    MakeLowAlarmItem(scheduler);
    fs::rename(Folder() / "Low Battery Alarm Program.job", Folder() / "Low3.job");

    EXPECT_EQ(Enumerated(scheduler), Names{u"Low3.job"});
    IUnknown* item = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(scheduler->Activate(kLive.c_str(), IID_ITask, &item), kFileNotFound);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(scheduler->IsOfType(kLive.c_str(), IID_ITask), kFileNotFound);

    // Brought back live, it is the same work item, its account still known.
    fs::rename(Folder() / "Low3.job", Folder() / "Low Battery Alarm Program.job");
    ITask* task = nullptr;
    ASSERT_EQ(scheduler->Activate(kLive.c_str(), IID_ITask, reinterpret_cast<IUnknown**>(&task)),
              S_OK);
    EXPECT_EQ(Text(&ITask::GetAccountInformation, task), u"NOTEBOOK\\User");
    task->Release();
    scheduler->Release();
}

TEST_F(TaskScheduler, RefusesWhatWindowsRefuses) {
    ITaskScheduler* scheduler = NewScheduler();
    MakeLowAlarmItem(scheduler);
    IUnknown* item = nullptr;
    EXPECT_EQ(scheduler->NewWorkItem(kLive.c_str(), CLSID_CTask, IID_ITask, &item), kFileExists);
    EXPECT_EQ(scheduler->NewWorkItem(u"Other", CLSID_CTaskScheduler, IID_ITask, &item),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(scheduler->NewWorkItem(u"Other", CLSID_CTask, IID_ITaskScheduler, &item),
              E_NOINTERFACE);
    EXPECT_EQ(scheduler->NewWorkItem(u"a\\b", CLSID_CTask, IID_ITask, &item), E_INVALIDARG);
    EXPECT_EQ(scheduler->Activate(kLive.c_str(), IID_IEnumWorkItems, &item), E_NOINTERFACE);
    EXPECT_EQ(scheduler->Activate(u"Nothing", IID_ITask, &item), kFileNotFound);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(scheduler->SetTargetComputer(u"\\\\ELSEWHERE"), HRESULT_FROM_WIN32(53));
    EXPECT_EQ(scheduler->SetTargetComputer(nullptr), S_OK);

    // A file that is no job is no work item, though the folder lists it.
    std::ofstream(Folder() / "Broken.job") << "broken";
    EXPECT_EQ(scheduler->Activate(u"Broken.job", IID_ITask, &item), SCHED_E_INVALID_TASK);
    EXPECT_EQ(scheduler->IsOfType(u"Broken.job", IID_ITask), S_FALSE);
    EXPECT_EQ(scheduler->IsOfType(kLive.c_str(), IID_ITask), S_OK);

    // A new work item without an account says so.
    ITask* task = nullptr;
    ASSERT_EQ(scheduler->NewWorkItem(u"Other", CLSID_CTask, IID_ITask,
                                     reinterpret_cast<IUnknown**>(&task)),
              S_OK);
    LPWSTR account = reinterpret_cast<LPWSTR>(1);
    EXPECT_EQ(task->GetAccountInformation(&account), SCHED_E_ACCOUNT_INFORMATION_NOT_SET);
    EXPECT_EQ(account, nullptr);
    EXPECT_EQ(task->SetPriority(0x1234), E_INVALIDARG);
    EXPECT_FALSE(fs::exists(Folder() / "Other.job")) << "nothing is written before Save";

    // A page of a kind there is none of; a page made and never shown holds the work item
    // until it is destroyed.
    IProvideTaskPage* pages = nullptr;
    ASSERT_EQ(task->QueryInterface(IID_IProvideTaskPage, reinterpret_cast<void**>(&pages)), S_OK);
    HPROPSHEETPAGE page = reinterpret_cast<HPROPSHEETPAGE>(1);
    EXPECT_EQ(pages->GetPage(static_cast<TASKPAGE>(3), TRUE, &page), E_INVALIDARG);
    EXPECT_EQ(page, nullptr);
    EXPECT_EQ(pages->GetPage(TASKPAGE_TASK, TRUE, nullptr), E_POINTER);
    ASSERT_EQ(pages->GetPage(TASKPAGE_SETTINGS, TRUE, &page), S_OK);
    ASSERT_NE(page, nullptr);
    pages->Release();
    EXPECT_EQ(task->Release(), 1u) << "the page holds the work item";
    task->AddRef();
    EXPECT_TRUE(DestroyPropertySheetPage(page));
    task->Release();
    scheduler->Release();
}

TEST_F(TaskScheduler, DeleteRemovesTheFile) {
    ITaskScheduler* scheduler = NewScheduler();
    MakeLowAlarmItem(scheduler);
    EXPECT_EQ(scheduler->Delete(kLive.c_str()), S_OK);
    EXPECT_FALSE(fs::exists(Folder() / "Low Battery Alarm Program.job"));
    EXPECT_EQ(scheduler->Delete(kLive.c_str()), kFileNotFound);
    EXPECT_EQ(Enumerated(scheduler), Names{});
    scheduler->Release();
}

TEST_F(TaskScheduler, TheEnumerationHandsOutNamesInBatches) {
    for (const char* name : {"B.job", "a.job", "C.JOB"}) std::ofstream(Folder() / name) << "x";
    std::ofstream(Folder() / "notes.txt") << "x";
    ITaskScheduler* scheduler = NewScheduler();
    IEnumWorkItems* items = nullptr;
    ASSERT_EQ(scheduler->Enum(&items), S_OK);
    LPWSTR* names = nullptr;
    ULONG count = 0;
    EXPECT_EQ(items->Next(2, &names, nullptr), E_INVALIDARG) << "a count needs somewhere to go";
    ASSERT_EQ(items->Next(2, &names, &count), S_OK);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(std::u16string(names[0]), u"a.job");
    EXPECT_EQ(std::u16string(names[1]), u"B.job");
    for (ULONG i = 0; i < count; ++i) CoTaskMemFree(names[i]);
    CoTaskMemFree(names);

    IEnumWorkItems* copy = nullptr;
    ASSERT_EQ(items->Clone(&copy), S_OK);
    ASSERT_EQ(items->Next(5, &names, &count), S_FALSE);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(std::u16string(names[0]), u"C.JOB");
    CoTaskMemFree(names[0]);
    CoTaskMemFree(names);
    EXPECT_EQ(items->Skip(1), S_FALSE);
    EXPECT_EQ(items->Reset(), S_OK);
    EXPECT_EQ(items->Skip(3), S_OK);
    // The copy goes on from where the original was.
    ASSERT_EQ(copy->Next(1, &names, &count), S_OK);
    EXPECT_EQ(std::u16string(names[0]), u"C.JOB");
    CoTaskMemFree(names[0]);
    CoTaskMemFree(names);
    copy->Release();
    items->Release();
    scheduler->Release();
}

}  // namespace
}  // namespace qw::tasks::scheduler

namespace qw::tasks::scheduler {
namespace {

TEST_F(TaskScheduler, ATriggerIsDescribedInWords) {
    ITaskScheduler* scheduler = NewScheduler();
    ITask* task = nullptr;
    ASSERT_EQ(scheduler->NewWorkItem(u"Words", CLSID_CTask, IID_ITask,
                                     reinterpret_cast<IUnknown**>(&task)),
              S_OK);
    struct Case {
        TASK_TRIGGER_TYPE type;
        WORD a, b;
        DWORD days;
        const char16_t* words;
    } cases[] = {
        {TASK_TIME_TRIGGER_ONCE, 0, 0, 0, u"At 9:05 AM on 1/5/2027"},
        {TASK_TIME_TRIGGER_DAILY, 1, 0, 0, u"At 9:05 AM every day, starting 1/5/2027"},
        {TASK_TIME_TRIGGER_DAILY, 3, 0, 0, u"At 9:05 AM every 3 days, starting 1/5/2027"},
        {TASK_TIME_TRIGGER_WEEKLY, 1, 0x22, 0,
         u"At 9:05 AM every Mon, Fri of every week, starting 1/5/2027"},
        {TASK_TIME_TRIGGER_MONTHLYDATE, 0, 0xFFF, 0x4001,
         u"At 9:05 AM on day 1, 15 of every month, starting 1/5/2027"},
        {TASK_EVENT_TRIGGER_AT_SYSTEMSTART, 0, 0, 0, u"At system startup"},
        {TASK_EVENT_TRIGGER_AT_LOGON, 0, 0, 0, u"At logon"},
        {TASK_EVENT_TRIGGER_ON_IDLE, 0, 0, 0, u"When computer is idle"},
    };
    WORD index = 0;
    ITaskTrigger* trigger = nullptr;
    ASSERT_EQ(task->CreateTrigger(&index, &trigger), S_OK);
    for (const Case& c : cases) {
        TASK_TRIGGER t{};
        t.cbTriggerSize = sizeof t;
        t.wBeginYear = 2027, t.wBeginMonth = 1, t.wBeginDay = 5;
        t.wStartHour = 9, t.wStartMinute = 5;
        t.TriggerType = c.type;
        if (c.type == TASK_TIME_TRIGGER_DAILY) t.Type.Daily.DaysInterval = c.a;
        if (c.type == TASK_TIME_TRIGGER_WEEKLY) {
            t.Type.Weekly.WeeksInterval = c.a;
            t.Type.Weekly.rgfDaysOfTheWeek = c.b;
        }
        if (c.type == TASK_TIME_TRIGGER_MONTHLYDATE) {
            t.Type.MonthlyDate.rgfDays = c.days;
            t.Type.MonthlyDate.rgfMonths = c.b;
        }
        ASSERT_EQ(trigger->SetTrigger(&t), S_OK);
        LPWSTR words = nullptr, sameWords = nullptr;
        ASSERT_EQ(trigger->GetTriggerString(&words), S_OK);
        EXPECT_EQ(std::u16string(words), c.words);
        ASSERT_EQ(task->GetTriggerString(index, &sameWords), S_OK);
        EXPECT_EQ(std::u16string(sameWords), c.words);
        CoTaskMemFree(words);
        CoTaskMemFree(sameWords);
    }
    LPWSTR none = reinterpret_cast<LPWSTR>(1);
    EXPECT_EQ(task->GetTriggerString(7, &none), SCHED_E_TRIGGER_NOT_FOUND);
    EXPECT_EQ(none, nullptr);
    trigger->Release();
    task->Release();
    scheduler->Release();
}

}  // namespace
}  // namespace qw::tasks::scheduler
