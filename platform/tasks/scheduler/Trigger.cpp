#include "tasks/scheduler/Trigger.h"

namespace qw::tasks::scheduler {

Trigger::Trigger(WorkItem* item, WORD index) : item_(item), index_(index) {
    item_->AddRef();
}

Trigger::~Trigger() {
    item_->Release();
}

STDMETHODIMP Trigger::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ITaskTrigger) {
        *ppv = static_cast<ITaskTrigger*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP Trigger::SetTrigger(const PTASK_TRIGGER pTrigger) {
    if (!pTrigger || pTrigger->cbTriggerSize != sizeof(TASK_TRIGGER)) return E_INVALIDARG;
    if (pTrigger->TriggerType > TASK_EVENT_TRIGGER_AT_LOGON) return E_INVALIDARG;
    return item_->WriteTrigger(index_, *pTrigger);
}

STDMETHODIMP Trigger::GetTrigger(PTASK_TRIGGER pTrigger) {
    if (!pTrigger) return E_INVALIDARG;
    return item_->ReadTrigger(index_, pTrigger);
}

STDMETHODIMP Trigger::GetTriggerString(LPWSTR* ppwszTrigger) {
    return item_->GetTriggerString(index_, ppwszTrigger);
}

}  // namespace qw::tasks::scheduler
