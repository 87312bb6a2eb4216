/*
 * Implements the scheduler's COM class on top of the task folder, together with the class factory
 * that creates it. A task name from the caller is first converted and checked, then looked up as
 * an existing file or turned into the path of a new one, and the methods work on that path. The
 * scheduler object holds no state of its own, so each call reads the folder again. Editing and
 * saving a job is left to WorkItem, which gets its file path here.
 */
#include "tasks/scheduler/Scheduler.h"

#include <winerror.h>

#include <system_error>

#include "com/BuiltinClasses.h"
#include "kernel/CodePage.h"
#include "kernel/Machine.h"
#include "tasks/TaskFolder.h"
#include "tasks/scheduler/Accounts.h"
#include "tasks/scheduler/WideText.h"
#include "tasks/scheduler/WorkItem.h"
#include "tasks/scheduler/WorkItemEnum.h"

namespace qw::tasks::scheduler {
namespace fs = std::filesystem;

namespace {

HRESULT FromWin32(DWORD error) {
    return HRESULT_FROM_WIN32(error);
}

// The task's name as the folder's functions take it, or E_INVALIDARG.
HRESULT FolderName(LPCWSTR given, std::string* name) {
    if (!given) return E_INVALIDARG;
    *name = codepage::WideToUtf8(TaskName(given));
    return IsTaskName(*name) ? S_OK : E_INVALIDARG;
}

// The task's existing file, or the error to answer.
HRESULT ExistingFile(LPCWSTR given, fs::path* file) {
    std::string name;
    if (HRESULT hr = FolderName(given, &name); FAILED(hr)) return hr;
    if (!FindJob(name, file)) return FromWin32(ERROR_FILE_NOT_FOUND);
    return S_OK;
}

// Where a new task of that name goes; ERROR_FILE_EXISTS when it is taken.
HRESULT NewFile(LPCWSTR given, fs::path* file) {
    std::string name;
    if (HRESULT hr = FolderName(given, &name); FAILED(hr)) return hr;
    // The lookup ignores case, so "backup" is taken when "Backup.job" exists.
    if (FindJob(name, file)) return FromWin32(ERROR_FILE_EXISTS);
    DWORD error = 0;
    fs::path folder;
    if (!FolderHost(&folder, &error)) return FromWin32(error);
    *file = folder / (name + ".job");
    return S_OK;
}

// Without a current machine the name is empty, and SetTargetComputer then accepts no name but an
// empty one.
std::u16string ComputerName() {
    Machine* machine = Machine::TryCurrent();
    return codepage::AnsiToWide(machine ? machine->ComputerName() : std::string());
}

class ClassFactory final : public IClassFactory, RefCounted {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return AddReference(); }
    STDMETHODIMP_(ULONG) Release() override { return ReleaseReference(); }

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        // The new object starts with one reference. A successful QueryInterface makes it two and
        // Release brings it back to the caller's one; when the interface is refused, Release
        // reaches zero and deletes the object.
        auto* scheduler = new Scheduler;
        HRESULT hr = scheduler->QueryInterface(riid, ppv);
        scheduler->Release();
        return hr;
    }
    // No lock count is kept, so locking and unlocking both succeed without effect.
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
    ~ClassFactory() override = default;
};

HRESULT GetClassObject(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    // The same counting as in CreateInstance: after Release the caller holds the one reference, or
    // the factory is gone.
    auto* factory = new ClassFactory;
    HRESULT hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    return hr;
}

// Ties the class id to GetClassObject while the library's static objects are constructed, which is
// why no registry entry is needed.
const com::BuiltinClassRegistration registration{CLSID_CTaskScheduler, &GetClassObject};

}  // namespace

STDMETHODIMP Scheduler::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ITaskScheduler) {
        *ppv = static_cast<ITaskScheduler*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP Scheduler::SetTargetComputer(LPCWSTR pwszComputer) {
    // Only this machine: another computer's scheduler is out of reach.
    std::u16string name = In(pwszComputer);
    // The leading backslashes are optional: "\\OFFICE" and "office" name the same computer.
    if (name.rfind(u"\\\\", 0) == 0) name.erase(0, 2);
    if (name.empty() || codepage::FoldWide(name) == codepage::FoldWide(ComputerName())) return S_OK;
    return FromWin32(ERROR_BAD_NETPATH);
}

STDMETHODIMP Scheduler::GetTargetComputer(LPWSTR* ppwszComputer) {
    return CopyOut(u"\\\\" + ComputerName(), ppwszComputer);
}

STDMETHODIMP Scheduler::Enum(IEnumWorkItems** ppEnumWorkItems) {
    if (!ppEnumWorkItems) return E_INVALIDARG;
    *ppEnumWorkItems = nullptr;
    std::vector<FolderJob> jobs;
    DWORD error = 0;
    if (!ListJobs(&jobs, &error)) return FromWin32(error);
    // The enumerator gets a snapshot of file names with their ".job" ending, not the bare task
    // names; files added later do not appear in it.
    std::vector<std::u16string> names;
    for (const FolderJob& job : jobs)
        names.push_back(codepage::Utf8ToWide(job.host.filename().string()));
    *ppEnumWorkItems = new WorkItemEnum(std::move(names));
    return S_OK;
}

STDMETHODIMP Scheduler::Activate(LPCWSTR pwszName, REFIID riid, IUnknown** ppUnk) {
    if (!ppUnk) return E_INVALIDARG;
    *ppUnk = nullptr;
    if (riid != IID_ITask) return E_NOINTERFACE;
    fs::path file;
    if (HRESULT hr = ExistingFile(pwszName, &file); FAILED(hr)) return hr;
    // The reference that Open hands over passes straight to the caller, hence neither AddRef nor
    // Release here.
    WorkItem* item = nullptr;
    if (HRESULT hr = WorkItem::Open(file, &item); FAILED(hr)) return hr;
    *ppUnk = static_cast<ITask*>(item);
    return S_OK;
}

STDMETHODIMP Scheduler::Delete(LPCWSTR pwszName) {
    fs::path file;
    if (HRESULT hr = ExistingFile(pwszName, &file); FAILED(hr)) return hr;
    Job job;
    std::string why;
    // The uuid, under which the account is stored, can be read only while the file exists. A file
    // that does not parse is still deleted, but its account entry cannot be found and stays.
    bool parsed = ReadJobAt(file, &job, &why);
    std::error_code ec;
    // fs::remove answers false with no error set when the file has already gone, so both results
    // are tested.
    if (!fs::remove(file, ec) || ec)
        return FromWin32(ec.value() == EACCES ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
    if (parsed) ForgetAccount(job.uuid);
    return S_OK;
}

STDMETHODIMP Scheduler::NewWorkItem(LPCWSTR pwszTaskName, REFCLSID rclsid, REFIID riid,
                                    IUnknown** ppUnk) {
    if (!ppUnk) return E_INVALIDARG;
    *ppUnk = nullptr;
    if (rclsid != CLSID_CTask) return CLASS_E_CLASSNOTAVAILABLE;
    if (riid != IID_ITask) return E_NOINTERFACE;
    fs::path file;
    if (HRESULT hr = NewFile(pwszTaskName, &file); FAILED(hr)) return hr;
    // Nothing is written until the work item is saved.
    *ppUnk = static_cast<ITask*>(new WorkItem(NewJob(), file));
    return S_OK;
}

STDMETHODIMP Scheduler::AddWorkItem(LPCWSTR pwszTaskName, IScheduledWorkItem* pWorkItem) {
    // Only this library's own work items can be saved to a path; a null pointer or a foreign
    // implementation casts to null and is refused.
    auto* item = dynamic_cast<WorkItem*>(pWorkItem);
    if (!item) return E_INVALIDARG;
    fs::path file;
    if (HRESULT hr = NewFile(pwszTaskName, &file); FAILED(hr)) return hr;
    return item->SaveTo(file);
}

STDMETHODIMP Scheduler::IsOfType(LPCWSTR pwszName, REFIID riid) {
    fs::path file;
    if (HRESULT hr = ExistingFile(pwszName, &file); FAILED(hr)) return hr;
    Job job;
    std::string why;
    // The file is read only when the interface is ITask. S_FALSE is a success code too, so a
    // caller has to compare with S_OK and not use SUCCEEDED.
    return riid == IID_ITask && ReadJobAt(file, &job, &why) ? S_OK : S_FALSE;
}

}  // namespace qw::tasks::scheduler
