// A trigger of a work item (ITaskTrigger): reads and replaces the work item's trigger at
// its index, holding the work item while it lives.
#pragma once

#include <mstask.h>

#include "tasks/scheduler/ComObject.h"
#include "tasks/scheduler/WorkItem.h"

namespace qw::tasks::scheduler {

class Trigger final : public ITaskTrigger, RefCounted {
public:
    Trigger(WorkItem* item, WORD index);

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return AddReference(); }
    STDMETHODIMP_(ULONG) Release() override { return ReleaseReference(); }

    STDMETHODIMP SetTrigger(const PTASK_TRIGGER pTrigger) override;
    STDMETHODIMP GetTrigger(PTASK_TRIGGER pTrigger) override;
    STDMETHODIMP GetTriggerString(LPWSTR* ppwszTrigger) override;

private:
    ~Trigger() override;
    WorkItem* item_;
    WORD index_;
};

}  // namespace qw::tasks::scheduler
