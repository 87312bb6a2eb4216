// A small in-process server for the runtime's tests: one class, its objects counted, the
// count readable through QwLiveObjects so a test can see every object released.
#include "CounterServer.h"

#include <objbase.h>
#include <winbase.h>

#include <atomic>

namespace {

std::atomic<LONG> gObjects{0};  // objects and class factories alive
std::atomic<LONG> gLocks{0};
HMODULE gModule;

struct Counter final : ICounter {
    std::atomic<ULONG> refs{1};
    LONG value = 0;
    Counter() { ++gObjects; }
    ~Counter() { --gObjects; }
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (ppv == nullptr) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ICounter)) {
            *ppv = static_cast<ICounter*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG n = --refs;
        if (n == 0) delete this;
        return n;
    }
    STDMETHODIMP Next(LONG* value) override {
        if (value == nullptr) return E_POINTER;
        *value = ++this->value;
        return S_OK;
    }
};

struct Factory final : IClassFactory {
    std::atomic<ULONG> refs{1};
    Factory() { ++gObjects; }
    ~Factory() { --gObjects; }
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (ppv == nullptr) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *ppv = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG n = --refs;
        if (n == 0) delete this;
        return n;
    }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (ppv == nullptr) return E_POINTER;
        *ppv = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        auto* c = new Counter;
        HRESULT hr = c->QueryInterface(riid, ppv);
        c->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL lock) override {
        lock ? ++gLocks : --gLocks;
        return S_OK;
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE instance,
                                                                      DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) gModule = instance;
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualCLSID(rclsid, CLSID_QwCounter)) return CLASS_E_CLASSNOTAVAILABLE;
    auto* f = new Factory;
    HRESULT hr = f->QueryInterface(riid, ppv);
    f->Release();
    return hr;
}

STDAPI DllCanUnloadNow() {
    return gObjects == 0 && gLocks == 0 ? S_OK : S_FALSE;
}

STDAPI AtlUpdateRegistryFromResourceD(HMODULE module, UINT id, BOOL bRegister);

STDAPI DllRegisterServer() {
    return AtlUpdateRegistryFromResourceD(gModule, 101, TRUE);
}

STDAPI DllUnregisterServer() {
    return AtlUpdateRegistryFromResourceD(gModule, 101, FALSE);
}

STDAPI_(LONG) QwLiveObjects() {
    return gObjects;
}
