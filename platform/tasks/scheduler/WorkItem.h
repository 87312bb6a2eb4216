// A work item of the scheduler (CLSID_CTask): the job of one .job file in memory, with
// its account, edited through ITask and written by IPersistFile::Save, and through its
// property pages (IProvideTaskPage, EditWorkItem; TaskPages.h).
#pragma once

#include <mstask.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "tasks/JobFile.h"
#include "tasks/scheduler/ComObject.h"

namespace qw::tasks::scheduler {

class WorkItem final : public ITask, public IPersistFile, public IProvideTaskPage, RefCounted {
public:
    // A new work item that will be the file `file` (not written until saved).
    WorkItem(Job job, std::filesystem::path file);
    // The work item of an existing file: its job and its stored account.
    static HRESULT Open(const std::filesystem::path& file, WorkItem** out);

    // Writes the job (and the account, when one was given) to `file`.
    HRESULT SaveTo(const std::filesystem::path& file);

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return AddReference(); }
    STDMETHODIMP_(ULONG) Release() override { return ReleaseReference(); }

    // IScheduledWorkItem
    STDMETHODIMP CreateTrigger(WORD* piNewTrigger, ITaskTrigger** ppTrigger) override;
    STDMETHODIMP DeleteTrigger(WORD iTrigger) override;
    STDMETHODIMP GetTriggerCount(WORD* pwCount) override;
    STDMETHODIMP GetTrigger(WORD iTrigger, ITaskTrigger** ppTrigger) override;
    STDMETHODIMP GetTriggerString(WORD iTrigger, LPWSTR* ppwszTrigger) override;
    STDMETHODIMP GetRunTimes(const LPSYSTEMTIME pstBegin, const LPSYSTEMTIME pstEnd, WORD* pCount,
                             LPSYSTEMTIME* rgstTaskTimes) override;
    STDMETHODIMP GetNextRunTime(SYSTEMTIME* pstNextRun) override;
    STDMETHODIMP SetIdleWait(WORD wIdleMinutes, WORD wDeadlineMinutes) override;
    STDMETHODIMP GetIdleWait(WORD* pwIdleMinutes, WORD* pwDeadlineMinutes) override;
    STDMETHODIMP Run() override;
    STDMETHODIMP Terminate() override;
    STDMETHODIMP EditWorkItem(HWND hParent, DWORD dwReserved) override;
    STDMETHODIMP GetMostRecentRunTime(SYSTEMTIME* pstLastRun) override;
    STDMETHODIMP GetStatus(HRESULT* phrStatus) override;
    STDMETHODIMP GetExitCode(DWORD* pdwExitCode) override;
    STDMETHODIMP SetComment(LPCWSTR pwszComment) override;
    STDMETHODIMP GetComment(LPWSTR* ppwszComment) override;
    STDMETHODIMP SetCreator(LPCWSTR pwszCreator) override;
    STDMETHODIMP GetCreator(LPWSTR* ppwszCreator) override;
    STDMETHODIMP SetWorkItemData(WORD cbData, BYTE rgbData[]) override;
    STDMETHODIMP GetWorkItemData(WORD* pcbData, BYTE** prgbData) override;
    STDMETHODIMP SetErrorRetryCount(WORD wRetryCount) override;
    STDMETHODIMP GetErrorRetryCount(WORD* pwRetryCount) override;
    STDMETHODIMP SetErrorRetryInterval(WORD wRetryInterval) override;
    STDMETHODIMP GetErrorRetryInterval(WORD* pwRetryInterval) override;
    STDMETHODIMP SetFlags(DWORD dwFlags) override;
    STDMETHODIMP GetFlags(DWORD* pdwFlags) override;
    STDMETHODIMP SetAccountInformation(LPCWSTR pwszAccountName, LPCWSTR pwszPassword) override;
    STDMETHODIMP GetAccountInformation(LPWSTR* ppwszAccountName) override;

    // ITask
    STDMETHODIMP SetApplicationName(LPCWSTR pwszApplicationName) override;
    STDMETHODIMP GetApplicationName(LPWSTR* ppwszApplicationName) override;
    STDMETHODIMP SetParameters(LPCWSTR pwszParameters) override;
    STDMETHODIMP GetParameters(LPWSTR* ppwszParameters) override;
    STDMETHODIMP SetWorkingDirectory(LPCWSTR pwszWorkingDirectory) override;
    STDMETHODIMP GetWorkingDirectory(LPWSTR* ppwszWorkingDirectory) override;
    STDMETHODIMP SetPriority(DWORD dwPriority) override;
    STDMETHODIMP GetPriority(DWORD* pdwPriority) override;
    STDMETHODIMP SetTaskFlags(DWORD dwFlags) override;
    STDMETHODIMP GetTaskFlags(DWORD* pdwFlags) override;
    STDMETHODIMP SetMaxRunTime(DWORD dwMaxRunTimeMS) override;
    STDMETHODIMP GetMaxRunTime(DWORD* pdwMaxRunTimeMS) override;

    // IPersistFile
    STDMETHODIMP GetClassID(CLSID* pClassID) override;
    STDMETHODIMP IsDirty() override;
    STDMETHODIMP Load(LPCOLESTR pszFileName, DWORD dwMode) override;
    STDMETHODIMP Save(LPCOLESTR pszFileName, BOOL fRemember) override;
    STDMETHODIMP SaveCompleted(LPCOLESTR pszFileName) override;
    STDMETHODIMP GetCurFile(LPOLESTR* ppszFileName) override;

    // IProvideTaskPage
    STDMETHODIMP GetPage(TASKPAGE tpType, BOOL fPersistChanges, HPROPSHEETPAGE* phPage) override;

    // For the trigger objects: the trigger at `index`, read or replaced.
    HRESULT ReadTrigger(WORD index, TASK_TRIGGER* out);
    HRESULT WriteTrigger(WORD index, const TASK_TRIGGER& trigger);

private:
    ~WorkItem() override = default;
    HRESULT SetText(std::u16string Job::*field, LPCWSTR text);
    HRESULT GetText(std::u16string Job::*field, LPWSTR* out);

    std::mutex lock_;
    Job job_;
    std::filesystem::path file_;
    std::optional<std::u16string> account_;
    bool accountGiven_ = false;  // set here, not yet stored
    bool dirty_ = false;
};

}  // namespace qw::tasks::scheduler
