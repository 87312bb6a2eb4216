#include "tasks/scheduler/WorkItem.h"

#include <processthreadsapi.h>
#include <winerror.h>

#include <cstring>
#include <ctime>

#include "kernel/CodePage.h"
#include "kernel/Unsupported.h"
#include "kernel/WinPath.h"
#include "tasks/AlarmJobs.h"
#include "tasks/TaskFolder.h"
#include "tasks/scheduler/Accounts.h"
#include "tasks/scheduler/TaskPages.h"
#include "tasks/scheduler/Trigger.h"
#include "tasks/scheduler/TriggerText.h"
#include "tasks/scheduler/WideText.h"

namespace qw::tasks::scheduler {
namespace fs = std::filesystem;

namespace {

// The reserved data: the start error, then the task flags.
constexpr size_t kReservedSize = 8;

HRESULT FromWin32(DWORD error) {
    return HRESULT_FROM_WIN32(error);
}

// A Windows path a caller gave, on the host.
HRESULT HostPath(LPCOLESTR windowsPath, fs::path* host) {
    if (!windowsPath || !*windowsPath) return E_INVALIDARG;
    DWORD error = 0;
    if (!paths::ToHost(codepage::WideToAnsi(windowsPath), host, &error)) return FromWin32(error);
    return S_OK;
}

HRESULT Refused(const char* what) {
    RefuseUnsupported(what);
    return E_NOTIMPL;
}

}  // namespace

WorkItem::WorkItem(Job job, fs::path file) : job_(std::move(job)), file_(std::move(file)) {}

HRESULT WorkItem::Open(const fs::path& file, WorkItem** out) {
    *out = nullptr;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return FromWin32(ERROR_FILE_NOT_FOUND);
    Job job;
    std::string why;
    if (!ReadJobAt(file, &job, &why)) return SCHED_E_INVALID_TASK;
    auto* item = new WorkItem(std::move(job), file);
    std::u16string account;
    if (ReadAccount(item->job_.uuid, &account)) item->account_ = account;
    *out = item;
    return S_OK;
}

HRESULT WorkItem::SaveTo(const fs::path& file) {
    std::lock_guard hold(lock_);
    if (accountGiven_) {
        if (long rc = WriteAccount(job_.uuid, *account_); rc != ERROR_SUCCESS)
            return FromWin32(static_cast<DWORD>(rc));
    }
    DWORD error = 0;
    if (!WriteJobAt(file, job_, &error)) return FromWin32(error);
    accountGiven_ = false;
    dirty_ = false;
    return S_OK;
}

STDMETHODIMP WorkItem::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IScheduledWorkItem || riid == IID_ITask)
        *ppv = static_cast<ITask*>(this);
    else if (riid == IID_IPersist || riid == IID_IPersistFile)
        *ppv = static_cast<IPersistFile*>(this);
    else if (riid == IID_IProvideTaskPage)
        *ppv = static_cast<IProvideTaskPage*>(this);
    else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

// --- Triggers

STDMETHODIMP WorkItem::CreateTrigger(WORD* piNewTrigger, ITaskTrigger** ppTrigger) {
    if (!piNewTrigger || !ppTrigger) return E_INVALIDARG;
    *ppTrigger = nullptr;
    WORD index = 0;
    {
        std::lock_guard hold(lock_);
        if (job_.triggers.size() >= 0xFFFF) return E_OUTOFMEMORY;
        // A new trigger runs once, from now on.
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        TASK_TRIGGER trigger{};
        trigger.cbTriggerSize = sizeof trigger;
        trigger.wBeginYear = static_cast<WORD>(local.tm_year + 1900);
        trigger.wBeginMonth = static_cast<WORD>(local.tm_mon + 1);
        trigger.wBeginDay = static_cast<WORD>(local.tm_mday);
        trigger.wStartHour = static_cast<WORD>(local.tm_hour);
        trigger.wStartMinute = static_cast<WORD>(local.tm_min);
        trigger.TriggerType = TASK_TIME_TRIGGER_ONCE;
        job_.triggers.push_back(trigger);
        index = static_cast<WORD>(job_.triggers.size() - 1);
        dirty_ = true;
    }
    *piNewTrigger = index;
    *ppTrigger = new Trigger(this, index);
    return S_OK;
}

STDMETHODIMP WorkItem::DeleteTrigger(WORD iTrigger) {
    std::lock_guard hold(lock_);
    if (iTrigger >= job_.triggers.size()) return SCHED_E_TRIGGER_NOT_FOUND;
    job_.triggers.erase(job_.triggers.begin() + iTrigger);
    dirty_ = true;
    return S_OK;
}

STDMETHODIMP WorkItem::GetTriggerCount(WORD* pwCount) {
    if (!pwCount) return E_INVALIDARG;
    std::lock_guard hold(lock_);
    *pwCount = static_cast<WORD>(job_.triggers.size());
    return S_OK;
}

STDMETHODIMP WorkItem::GetTrigger(WORD iTrigger, ITaskTrigger** ppTrigger) {
    if (!ppTrigger) return E_INVALIDARG;
    *ppTrigger = nullptr;
    {
        std::lock_guard hold(lock_);
        if (iTrigger >= job_.triggers.size()) return SCHED_E_TRIGGER_NOT_FOUND;
    }
    *ppTrigger = new Trigger(this, iTrigger);
    return S_OK;
}

HRESULT WorkItem::ReadTrigger(WORD index, TASK_TRIGGER* out) {
    std::lock_guard hold(lock_);
    if (index >= job_.triggers.size()) return SCHED_E_TRIGGER_NOT_FOUND;
    *out = job_.triggers[index];
    return S_OK;
}

HRESULT WorkItem::WriteTrigger(WORD index, const TASK_TRIGGER& trigger) {
    std::lock_guard hold(lock_);
    if (index >= job_.triggers.size()) return SCHED_E_TRIGGER_NOT_FOUND;
    job_.triggers[index] = trigger;
    dirty_ = true;
    return S_OK;
}

STDMETHODIMP WorkItem::GetTriggerString(WORD iTrigger, LPWSTR* ppwszTrigger) {
    if (!ppwszTrigger) return E_INVALIDARG;
    *ppwszTrigger = nullptr;
    TASK_TRIGGER trigger{};
    if (HRESULT hr = ReadTrigger(iTrigger, &trigger); FAILED(hr)) return hr;
    return CopyOut(codepage::AnsiToWide(DescribeTrigger(trigger)), ppwszTrigger);
}

STDMETHODIMP WorkItem::GetRunTimes(const LPSYSTEMTIME, const LPSYSTEMTIME, WORD* pCount,
                                   LPSYSTEMTIME* rgstTaskTimes) {
    if (pCount) *pCount = 0;
    if (rgstTaskTimes) *rgstTaskTimes = nullptr;
    return Refused("IScheduledWorkItem::GetRunTimes: the schedule's run times");
}

STDMETHODIMP WorkItem::GetNextRunTime(SYSTEMTIME* pstNextRun) {
    if (pstNextRun) *pstNextRun = SYSTEMTIME{};
    return Refused("IScheduledWorkItem::GetNextRunTime: the schedule's run times");
}

// --- Settings

STDMETHODIMP WorkItem::SetIdleWait(WORD wIdleMinutes, WORD wDeadlineMinutes) {
    std::lock_guard hold(lock_);
    job_.idleWait = wIdleMinutes;
    job_.idleDeadline = wDeadlineMinutes;
    dirty_ = true;
    return S_OK;
}

STDMETHODIMP WorkItem::GetIdleWait(WORD* pwIdleMinutes, WORD* pwDeadlineMinutes) {
    if (!pwIdleMinutes || !pwDeadlineMinutes) return E_INVALIDARG;
    std::lock_guard hold(lock_);
    *pwIdleMinutes = job_.idleWait;
    *pwDeadlineMinutes = job_.idleDeadline;
    return S_OK;
}

STDMETHODIMP WorkItem::Run() {
    Job job;
    {
        std::lock_guard hold(lock_);
        job = job_;
    }
    std::string program;
    DWORD error = 0;
    if (StartJobProgram(job, &program, &error) == 0) return FromWin32(error);
    return S_OK;
}

STDMETHODIMP WorkItem::Terminate() {
    return Refused("IScheduledWorkItem::Terminate: ending a work item's program");
}

STDMETHODIMP WorkItem::EditWorkItem(HWND hParent, DWORD) {
    std::string caption;
    {
        std::lock_guard hold(lock_);
        caption = file_.stem().string();
    }
    return EditTask(this, hParent, caption);
}

STDMETHODIMP WorkItem::GetMostRecentRunTime(SYSTEMTIME* pstLastRun) {
    if (!pstLastRun) return E_INVALIDARG;
    std::lock_guard hold(lock_);
    if (job_.runDate.wYear == 0) {
        *pstLastRun = SYSTEMTIME{};
        return SCHED_S_TASK_HAS_NOT_RUN;
    }
    *pstLastRun = job_.runDate;
    return S_OK;
}

STDMETHODIMP WorkItem::GetStatus(HRESULT* phrStatus) {
    if (!phrStatus) return E_INVALIDARG;
    std::lock_guard hold(lock_);
    if (job_.flags & TASK_FLAG_DISABLED)
        *phrStatus = SCHED_S_TASK_DISABLED;
    else if (job_.triggers.empty())
        *phrStatus = SCHED_S_TASK_NOT_SCHEDULED;
    else
        *phrStatus = job_.status;
    return S_OK;
}

STDMETHODIMP WorkItem::GetExitCode(DWORD* pdwExitCode) {
    if (!pdwExitCode) return E_INVALIDARG;
    std::lock_guard hold(lock_);
    *pdwExitCode = job_.exitCode;
    return job_.runDate.wYear == 0 ? SCHED_S_TASK_HAS_NOT_RUN : S_OK;
}

HRESULT WorkItem::SetText(std::u16string Job::*field, LPCWSTR text) {
    std::lock_guard hold(lock_);
    job_.*field = In(text);
    dirty_ = true;
    return S_OK;
}

HRESULT WorkItem::GetText(std::u16string Job::*field, LPWSTR* out) {
    std::lock_guard hold(lock_);
    return CopyOut(job_.*field, out);
}

STDMETHODIMP WorkItem::SetComment(LPCWSTR text) {
    return SetText(&Job::comment, text);
}
STDMETHODIMP WorkItem::GetComment(LPWSTR* out) {
    return GetText(&Job::comment, out);
}
STDMETHODIMP WorkItem::SetCreator(LPCWSTR text) {
    return SetText(&Job::author, text);
}
STDMETHODIMP WorkItem::GetCreator(LPWSTR* out) {
    return GetText(&Job::author, out);
}
STDMETHODIMP WorkItem::SetApplicationName(LPCWSTR text) {
    return SetText(&Job::application, text);
}
STDMETHODIMP WorkItem::GetApplicationName(LPWSTR* out) {
    return GetText(&Job::application, out);
}
STDMETHODIMP WorkItem::SetParameters(LPCWSTR text) {
    return SetText(&Job::parameters, text);
}
STDMETHODIMP WorkItem::GetParameters(LPWSTR* out) {
    return GetText(&Job::parameters, out);
}
STDMETHODIMP WorkItem::SetWorkingDirectory(LPCWSTR text) {
    return SetText(&Job::workingDirectory, text);
}
STDMETHODIMP WorkItem::GetWorkingDirectory(LPWSTR* out) {
    return GetText(&Job::workingDirectory, out);
}

STDMETHODIMP WorkItem::SetWorkItemData(WORD cbData, BYTE rgbData[]) {
    if (cbData != 0 && !rgbData) return E_INVALIDARG;
    std::lock_guard hold(lock_);
    job_.userData.assign(rgbData, rgbData + cbData);
    dirty_ = true;
    return S_OK;
}

STDMETHODIMP WorkItem::GetWorkItemData(WORD* pcbData, BYTE** prgbData) {
    if (!pcbData || !prgbData) return E_INVALIDARG;
    std::lock_guard hold(lock_);
    *pcbData = 0;
    *prgbData = nullptr;
    if (job_.userData.empty()) return S_OK;
    auto* copy = static_cast<BYTE*>(CoTaskMemAlloc(job_.userData.size()));
    if (!copy) return E_OUTOFMEMORY;
    std::memcpy(copy, job_.userData.data(), job_.userData.size());
    *pcbData = static_cast<WORD>(job_.userData.size());
    *prgbData = copy;
    return S_OK;
}

// Windows documents the four retry calls as not implemented.
STDMETHODIMP WorkItem::SetErrorRetryCount(WORD) {
    return E_NOTIMPL;
}
STDMETHODIMP WorkItem::GetErrorRetryCount(WORD*) {
    return E_NOTIMPL;
}
STDMETHODIMP WorkItem::SetErrorRetryInterval(WORD) {
    return E_NOTIMPL;
}
STDMETHODIMP WorkItem::GetErrorRetryInterval(WORD*) {
    return E_NOTIMPL;
}

STDMETHODIMP WorkItem::SetFlags(DWORD dwFlags) {
    std::lock_guard hold(lock_);
    job_.flags = dwFlags;
    dirty_ = true;
    return S_OK;
}

STDMETHODIMP WorkItem::GetFlags(DWORD* pdwFlags) {
    if (!pdwFlags) return E_INVALIDARG;
    std::lock_guard hold(lock_);
    *pdwFlags = job_.flags;
    return S_OK;
}

STDMETHODIMP WorkItem::SetAccountInformation(LPCWSTR pwszAccountName, LPCWSTR) {
    if (!pwszAccountName) return E_INVALIDARG;
    // The password is not kept (Accounts.h): every program of the machine runs as its user.
    std::lock_guard hold(lock_);
    account_ = In(pwszAccountName);
    accountGiven_ = true;
    dirty_ = true;
    return S_OK;
}

STDMETHODIMP WorkItem::GetAccountInformation(LPWSTR* ppwszAccountName) {
    if (!ppwszAccountName) return E_INVALIDARG;
    *ppwszAccountName = nullptr;
    std::lock_guard hold(lock_);
    if (!account_) return SCHED_E_ACCOUNT_INFORMATION_NOT_SET;
    return CopyOut(*account_, ppwszAccountName);
}

STDMETHODIMP WorkItem::SetPriority(DWORD dwPriority) {
    switch (dwPriority) {
        case IDLE_PRIORITY_CLASS:
        case NORMAL_PRIORITY_CLASS:
        case HIGH_PRIORITY_CLASS:
        case REALTIME_PRIORITY_CLASS:
            break;
        default:
            return E_INVALIDARG;
    }
    std::lock_guard hold(lock_);
    job_.priority = dwPriority;
    dirty_ = true;
    return S_OK;
}

STDMETHODIMP WorkItem::GetPriority(DWORD* pdwPriority) {
    if (!pdwPriority) return E_INVALIDARG;
    std::lock_guard hold(lock_);
    *pdwPriority = job_.priority;
    return S_OK;
}

STDMETHODIMP WorkItem::SetTaskFlags(DWORD dwFlags) {
    std::lock_guard hold(lock_);
    job_.reservedData.resize(kReservedSize, 0);
    std::memcpy(job_.reservedData.data() + 4, &dwFlags, sizeof dwFlags);
    dirty_ = true;
    return S_OK;
}

STDMETHODIMP WorkItem::GetTaskFlags(DWORD* pdwFlags) {
    if (!pdwFlags) return E_INVALIDARG;
    std::lock_guard hold(lock_);
    *pdwFlags = 0;
    if (job_.reservedData.size() >= kReservedSize)
        std::memcpy(pdwFlags, job_.reservedData.data() + 4, sizeof *pdwFlags);
    return S_OK;
}

STDMETHODIMP WorkItem::SetMaxRunTime(DWORD dwMaxRunTimeMS) {
    std::lock_guard hold(lock_);
    job_.maxRunTime = dwMaxRunTimeMS;
    dirty_ = true;
    return S_OK;
}

STDMETHODIMP WorkItem::GetMaxRunTime(DWORD* pdwMaxRunTimeMS) {
    if (!pdwMaxRunTimeMS) return E_INVALIDARG;
    std::lock_guard hold(lock_);
    *pdwMaxRunTimeMS = job_.maxRunTime;
    return S_OK;
}

// --- IPersistFile

STDMETHODIMP WorkItem::GetClassID(CLSID* pClassID) {
    if (!pClassID) return E_POINTER;
    *pClassID = CLSID_CTask;
    return S_OK;
}

STDMETHODIMP WorkItem::IsDirty() {
    std::lock_guard hold(lock_);
    return dirty_ ? S_OK : S_FALSE;
}

STDMETHODIMP WorkItem::Load(LPCOLESTR pszFileName, DWORD) {
    fs::path file;
    if (HRESULT hr = HostPath(pszFileName, &file); FAILED(hr)) return hr;
    WorkItem* loaded = nullptr;
    if (HRESULT hr = Open(file, &loaded); FAILED(hr)) return hr;
    {
        std::lock_guard hold(lock_);
        job_ = loaded->job_;
        account_ = loaded->account_;
        accountGiven_ = false;
        file_ = file;
        dirty_ = false;
    }
    loaded->Release();
    return S_OK;
}

STDMETHODIMP WorkItem::Save(LPCOLESTR pszFileName, BOOL fRemember) {
    fs::path file;
    if (pszFileName) {
        if (HRESULT hr = HostPath(pszFileName, &file); FAILED(hr)) return hr;
    } else {
        std::lock_guard hold(lock_);
        file = file_;
    }
    if (file.empty()) return E_INVALIDARG;
    if (HRESULT hr = SaveTo(file); FAILED(hr)) return hr;
    if (pszFileName && fRemember) {
        std::lock_guard hold(lock_);
        file_ = file;
    }
    return S_OK;
}

STDMETHODIMP WorkItem::SaveCompleted(LPCOLESTR) {
    return S_OK;
}

STDMETHODIMP WorkItem::GetCurFile(LPOLESTR* ppszFileName) {
    if (!ppszFileName) return E_POINTER;
    std::lock_guard hold(lock_);
    return CopyOut(codepage::AnsiToWide(paths::ToWindows(file_)), ppszFileName);
}

// --- IProvideTaskPage

STDMETHODIMP WorkItem::GetPage(TASKPAGE tpType, BOOL fPersistChanges, HPROPSHEETPAGE* phPage) {
    if (!phPage) return E_POINTER;
    *phPage = nullptr;
    if (tpType < TASKPAGE_TASK || tpType > TASKPAGE_SETTINGS) return E_INVALIDARG;
    *phPage = MakeTaskPage(this, tpType, fPersistChanges != FALSE);
    return *phPage ? S_OK : E_OUTOFMEMORY;
}

}  // namespace qw::tasks::scheduler
