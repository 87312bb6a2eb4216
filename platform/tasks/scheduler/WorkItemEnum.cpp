#include "tasks/scheduler/WorkItemEnum.h"

#include "tasks/scheduler/WideText.h"

namespace qw::tasks::scheduler {

WorkItemEnum::WorkItemEnum(std::vector<std::u16string> names, size_t at)
    : names_(std::move(names)), at_(at) {}

STDMETHODIMP WorkItemEnum::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IEnumWorkItems) {
        *ppv = static_cast<IEnumWorkItems*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP WorkItemEnum::Next(ULONG celt, LPWSTR** rgpwszNames, ULONG* pceltFetched) {
    if (!rgpwszNames || celt == 0 || (celt > 1 && !pceltFetched)) return E_INVALIDARG;
    *rgpwszNames = nullptr;
    if (pceltFetched) *pceltFetched = 0;
    std::lock_guard hold(lock_);
    size_t count = std::min<size_t>(celt, names_.size() - at_);
    if (count == 0) return S_FALSE;
    auto* array = static_cast<LPWSTR*>(CoTaskMemAlloc(count * sizeof(LPWSTR)));
    if (!array) return E_OUTOFMEMORY;
    for (size_t i = 0; i < count; ++i) {
        if (FAILED(CopyOut(names_[at_ + i], &array[i]))) {
            for (size_t j = 0; j < i; ++j) CoTaskMemFree(array[j]);
            CoTaskMemFree(array);
            return E_OUTOFMEMORY;
        }
    }
    at_ += count;
    *rgpwszNames = array;
    if (pceltFetched) *pceltFetched = static_cast<ULONG>(count);
    return count == celt ? S_OK : S_FALSE;
}

STDMETHODIMP WorkItemEnum::Skip(ULONG celt) {
    if (celt == 0) return E_INVALIDARG;
    std::lock_guard hold(lock_);
    size_t count = std::min<size_t>(celt, names_.size() - at_);
    at_ += count;
    return count == celt ? S_OK : S_FALSE;
}

STDMETHODIMP WorkItemEnum::Reset() {
    std::lock_guard hold(lock_);
    at_ = 0;
    return S_OK;
}

STDMETHODIMP WorkItemEnum::Clone(IEnumWorkItems** ppEnumWorkItems) {
    if (!ppEnumWorkItems) return E_INVALIDARG;
    std::lock_guard hold(lock_);
    *ppEnumWorkItems = new WorkItemEnum(names_, at_);
    return S_OK;
}

}  // namespace qw::tasks::scheduler
