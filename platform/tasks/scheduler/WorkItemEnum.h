// The enumeration of the task folder's work items (IEnumWorkItems): the names of the
// folder's .job files ("Name.job") as they were when the enumeration was made.
#pragma once

#include <mstask.h>

#include <mutex>
#include <string>
#include <vector>

#include "tasks/scheduler/ComObject.h"

namespace qw::tasks::scheduler {

class WorkItemEnum final : public IEnumWorkItems, RefCounted {
public:
    explicit WorkItemEnum(std::vector<std::u16string> names, size_t at = 0);

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return AddReference(); }
    STDMETHODIMP_(ULONG) Release() override { return ReleaseReference(); }

    STDMETHODIMP Next(ULONG celt, LPWSTR** rgpwszNames, ULONG* pceltFetched) override;
    STDMETHODIMP Skip(ULONG celt) override;
    STDMETHODIMP Reset() override;
    STDMETHODIMP Clone(IEnumWorkItems** ppEnumWorkItems) override;

private:
    ~WorkItemEnum() override = default;
    std::mutex lock_;
    std::vector<std::u16string> names_;
    size_t at_;
};

}  // namespace qw::tasks::scheduler
