// The small active-template layer for the product's component objects: thread models,
// the module object with its lock count and class entries, registration from the
// module's script resource. Header-only, so that each server library has its own module
// state (the layer's symbols are hidden in each library that includes it).
#pragma once

#include <libloaderapi.h>
#include <oleauto.h>

#include <atomic>

// The registrar of the component runtime: runs the module's "REGISTRY" resource `id`.
STDAPI AtlUpdateRegistryFromResourceD(HMODULE module, UINT id, BOOL bRegister);

#define ATL_HIDDEN __attribute__((visibility("hidden")))

namespace ATL {

class CComSingleThreadModel {
public:
    static ULONG Increment(std::atomic<LONG>* p) { return ULONG(++*p); }
    static ULONG Decrement(std::atomic<LONG>* p) { return ULONG(--*p); }
};
// The counts are atomic in both models; the names say which apartments an object lives in.
class CComMultiThreadModel : public CComSingleThreadModel {};

typedef HRESULT(STDMETHODCALLTYPE* _ATL_CREATORFUNC)(void* pv, REFIID riid, LPVOID* ppv);
typedef HRESULT(STDMETHODCALLTYPE* _ATL_REGISTERFUNC)(BOOL bRegister);

// One creatable class of the module, linked in by OBJECT_ENTRY_AUTO.
struct _ATL_OBJMAP_ENTRY {
    const CLSID* pclsid;
    _ATL_REGISTERFUNC pfnUpdateRegistry;
    _ATL_CREATORFUNC pfnGetClassObject;  // makes the class factory
    _ATL_CREATORFUNC pfnCreateInstance;  // what the factory calls
    _ATL_OBJMAP_ENTRY* pNext;
};

// The module: its instance handle, its lock count (objects and factory locks alive) and its
// classes.
class CAtlModule {
public:
    CAtlModule() { Instance() = this; }
    virtual ~CAtlModule() = default;

    LONG Lock() { return ++m_nLockCnt; }
    LONG Unlock() { return --m_nLockCnt; }
    LONG GetLockCount() const { return m_nLockCnt; }

    HINSTANCE m_hInstance{};
    static ATL_HIDDEN CAtlModule*& Instance() {
        static CAtlModule* module = nullptr;
        return module;
    }
    static ATL_HIDDEN _ATL_OBJMAP_ENTRY*& Entries() {
        static _ATL_OBJMAP_ENTRY* first = nullptr;
        return first;
    }

    HRESULT UpdateRegistryFromResource(UINT id, BOOL bRegister) {
        return AtlUpdateRegistryFromResourceD(m_hInstance, id, bRegister);
    }

private:
    std::atomic<LONG> m_nLockCnt{0};
};

inline ATL_HIDDEN CAtlModule* _pAtlModule() {
    return CAtlModule::Instance();
}

// The in-process server's module: the four standard entries and DllMain's part.
template <class T>
class CAtlDllModuleT : public CAtlModule {
public:
    BOOL DllMain(HINSTANCE hInstance, DWORD dwReason) {
        if (dwReason == DLL_PROCESS_ATTACH) m_hInstance = hInstance;
        return TRUE;
    }

    HRESULT DllCanUnloadNow() { return GetLockCount() == 0 ? S_OK : S_FALSE; }

    HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
        if (ppv == nullptr) return E_POINTER;
        *ppv = nullptr;
        for (_ATL_OBJMAP_ENTRY* e = Entries(); e; e = e->pNext)
            if (IsEqualCLSID(*e->pclsid, rclsid))
                return e->pfnGetClassObject(reinterpret_cast<void*>(e->pfnCreateInstance), riid,
                                            ppv);
        return CLASS_E_CLASSNOTAVAILABLE;
    }

    HRESULT DllRegisterServer() {
        for (_ATL_OBJMAP_ENTRY* e = Entries(); e; e = e->pNext) {
            HRESULT hr = e->pfnUpdateRegistry(TRUE);
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    }

    HRESULT DllUnregisterServer() {
        HRESULT result = S_OK;
        for (_ATL_OBJMAP_ENTRY* e = Entries(); e; e = e->pNext) {
            HRESULT hr = e->pfnUpdateRegistry(FALSE);
            if (FAILED(hr)) result = hr;
        }
        return result;
    }
};

// An interface pointer that releases what it holds.
template <class T>
class CComPtr {
public:
    CComPtr() = default;
    CComPtr(T* p) : p(p) {
        if (p) p->AddRef();
    }
    CComPtr(const CComPtr& o) : CComPtr(o.p) {}
    ~CComPtr() { Release(); }
    CComPtr& operator=(const CComPtr& o) {
        if (o.p) o.p->AddRef();
        Release();
        p = o.p;
        return *this;
    }
    void Release() {
        if (T* t = p) {
            p = nullptr;
            t->Release();
        }
    }
    T* operator->() const { return p; }
    operator T*() const { return p; }
    T** operator&() { return &p; }
    HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL,
                             REFIID iid = IID_IUnknown) {
        return ::CoCreateInstance(clsid, outer, context, iid, reinterpret_cast<void**>(&p));
    }
    T* p = nullptr;
};

// A BSTR that frees itself.
class CComBSTR {
public:
    CComBSTR() = default;
    CComBSTR(const OLECHAR* text) : m_str(SysAllocString(text)) {}
    CComBSTR(const CComBSTR&) = delete;
    CComBSTR& operator=(const CComBSTR&) = delete;
    ~CComBSTR() { SysFreeString(m_str); }
    operator BSTR() const { return m_str; }
    BSTR* operator&() { return &m_str; }
    UINT Length() const { return SysStringLen(m_str); }
    BSTR Detach() {
        BSTR s = m_str;
        m_str = nullptr;
        return s;
    }
    BSTR m_str = nullptr;
};

}  // namespace ATL

using namespace ATL;
