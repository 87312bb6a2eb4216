// The machine's task scheduler (CLSID_CTaskScheduler, ITaskScheduler), a class of the
// machine's own: CoCreateInstance makes it without a server library or a registry entry.
// It works on the task folder of this machine only (tasks/TaskFolder.h).
#pragma once

#include <mstask.h>

#include "tasks/scheduler/ComObject.h"

namespace qw::tasks::scheduler {

class Scheduler final : public ITaskScheduler, RefCounted {
public:
    Scheduler() = default;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return AddReference(); }
    STDMETHODIMP_(ULONG) Release() override { return ReleaseReference(); }

    STDMETHODIMP SetTargetComputer(LPCWSTR pwszComputer) override;
    STDMETHODIMP GetTargetComputer(LPWSTR* ppwszComputer) override;
    STDMETHODIMP Enum(IEnumWorkItems** ppEnumWorkItems) override;
    STDMETHODIMP Activate(LPCWSTR pwszName, REFIID riid, IUnknown** ppUnk) override;
    STDMETHODIMP Delete(LPCWSTR pwszName) override;
    STDMETHODIMP NewWorkItem(LPCWSTR pwszTaskName, REFCLSID rclsid, REFIID riid,
                             IUnknown** ppUnk) override;
    STDMETHODIMP AddWorkItem(LPCWSTR pwszTaskName, IScheduledWorkItem* pWorkItem) override;
    STDMETHODIMP IsOfType(LPCWSTR pwszName, REFIID riid) override;

private:
    ~Scheduler() override = default;
};

}  // namespace qw::tasks::scheduler
