// Component classes on the active-template layer: reference counting and the interface
// map (CComObjectRootEx), the object that closes a class (CComObject), the class factory,
// the creatable class (CComCoClass, OBJECT_ENTRY_AUTO) and IDispatch for dual interfaces
// by a dispatch table.
#pragma once

#include <cstring>
#include <new>
#include <tuple>
#include <utility>

#include "atlbase.h"

namespace ATL {

struct _ATL_INTMAP_ENTRY {
    const IID* piid;  // null ends the map
    LONG_PTR offset;  // of the interface in the object
};

// The interface map: the first entry is also the object's IUnknown.
#define BEGIN_COM_MAP(x)                                                          \
    typedef x _ComMapClass;                                                       \
    IUnknown* GetUnknown() {                                                      \
        return reinterpret_cast<IUnknown*>(reinterpret_cast<BYTE*>(this) +        \
                                           _GetEntries()[0].offset);              \
    }                                                                             \
    HRESULT _InternalQueryInterface(REFIID iid, void** ppvObject) {               \
        return this->InternalQueryInterface(this, _GetEntries(), iid, ppvObject); \
    }                                                                             \
    static const ::ATL::_ATL_INTMAP_ENTRY* _GetEntries() {                        \
        static const ::ATL::_ATL_INTMAP_ENTRY entries[] = {
#define COM_INTERFACE_ENTRY_IID(iid, x) \
    {&iid,                              \
     LONG_PTR(reinterpret_cast<BYTE*>(static_cast<x*>(reinterpret_cast<_ComMapClass*>(8))) - 8)},
#define COM_INTERFACE_ENTRY(x) COM_INTERFACE_ENTRY_IID(IID_##x, x)
#define COM_INTERFACE_ENTRY2(x, x2)                                                  \
    {&IID_##x, LONG_PTR(reinterpret_cast<BYTE*>(static_cast<x*>(                     \
                            static_cast<x2*>(reinterpret_cast<_ComMapClass*>(8)))) - \
                        8)},
#define END_COM_MAP() \
    { nullptr, 0 }    \
    }                 \
    ;                 \
    return entries;   \
    }

// Reference count and QueryInterface by the map; the thread model says where it lives.
template <class ThreadModel>
class CComObjectRootEx {
public:
    ULONG InternalAddRef() { return ThreadModel::Increment(&m_dwRef); }
    ULONG InternalRelease() { return ThreadModel::Decrement(&m_dwRef); }
    HRESULT FinalConstruct() { return S_OK; }
    void FinalRelease() {}

    static HRESULT InternalQueryInterface(void* pThis, const _ATL_INTMAP_ENTRY* entries, REFIID iid,
                                          void** ppvObject) {
        if (ppvObject == nullptr) return E_POINTER;
        *ppvObject = nullptr;
        for (const _ATL_INTMAP_ENTRY* e = entries; e->piid; ++e) {
            if (IsEqualIID(iid, *e->piid) || IsEqualIID(iid, IID_IUnknown)) {
                auto* p = reinterpret_cast<IUnknown*>(static_cast<BYTE*>(pThis) + e->offset);
                p->AddRef();
                *ppvObject = p;
                return S_OK;
            }
        }
        return E_NOINTERFACE;
    }

    std::atomic<LONG> m_dwRef{0};
};

typedef CComObjectRootEx<CComSingleThreadModel> CComObjectRoot;

// The class as created: its IUnknown, and one module lock for its life.
template <class Base>
class CComObject : public Base {
public:
    CComObject() { _pAtlModule()->Lock(); }
    virtual ~CComObject() {
        this->m_dwRef = -(0x7FFFFFFF / 2);  // a QueryInterface from FinalRelease cannot revive it
        this->FinalRelease();
        _pAtlModule()->Unlock();
    }
    STDMETHODIMP_(ULONG) AddRef() override { return this->InternalAddRef(); }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG n = this->InternalRelease();
        if (n == 0) delete this;
        return n;
    }
    STDMETHODIMP QueryInterface(REFIID iid, void** ppvObject) override {
        return this->_InternalQueryInterface(iid, ppvObject);
    }

    // A new object with no reference yet; FinalConstruct already run.
    static HRESULT CreateInstance(CComObject<Base>** pp) {
        if (pp == nullptr) return E_POINTER;
        *pp = nullptr;
        auto* p = new (std::nothrow) CComObject<Base>;
        if (p == nullptr) return E_OUTOFMEMORY;
        p->InternalAddRef();
        HRESULT hr = p->FinalConstruct();
        p->InternalRelease();
        if (FAILED(hr)) {
            delete p;
            return hr;
        }
        *pp = p;
        return S_OK;
    }
};

template <class T>
class CComCreator {
public:
    static HRESULT STDMETHODCALLTYPE CreateInstance(void* outer, REFIID riid, LPVOID* ppv) {
        if (ppv == nullptr) return E_POINTER;
        *ppv = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        T* p = nullptr;
        HRESULT hr = T::CreateInstance(&p);
        if (FAILED(hr)) return hr;
        p->AddRef();
        hr = p->QueryInterface(riid, ppv);
        p->Release();
        return hr;
    }
};

// The class factory: CreateInstance through the class's creator; LockServer holds the module.
class CComClassFactory : public IClassFactory, public CComObjectRootEx<CComMultiThreadModel> {
public:
    BEGIN_COM_MAP(CComClassFactory)
    COM_INTERFACE_ENTRY(IClassFactory)
    END_COM_MAP()

    STDMETHODIMP CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObj) override {
        return m_pfnCreateInstance(pUnkOuter, riid, ppvObj);
    }
    STDMETHODIMP LockServer(BOOL fLock) override {
        fLock ? _pAtlModule()->Lock() : _pAtlModule()->Unlock();
        return S_OK;
    }
    _ATL_CREATORFUNC m_pfnCreateInstance = nullptr;
};

class CComClassFactoryCreator {
public:
    // `pv` is the class's creator function.
    static HRESULT STDMETHODCALLTYPE CreateInstance(void* pv, REFIID riid, LPVOID* ppv) {
        if (ppv == nullptr) return E_POINTER;
        *ppv = nullptr;
        CComObject<CComClassFactory>* f = nullptr;
        HRESULT hr = CComObject<CComClassFactory>::CreateInstance(&f);
        if (FAILED(hr)) return hr;
        f->m_pfnCreateInstance = reinterpret_cast<_ATL_CREATORFUNC>(pv);
        f->AddRef();
        hr = f->QueryInterface(riid, ppv);
        f->Release();
        return hr;
    }
};

// A creatable class with its CLSID.
template <class T, const CLSID* pclsid>
class CComCoClass {
public:
    typedef CComCreator<CComObject<T>> _CreatorClass;
    typedef CComClassFactoryCreator _ClassFactoryCreatorClass;
    static const CLSID& GetObjectCLSID() { return *pclsid; }
};

#define DECLARE_REGISTRY_RESOURCEID(id)                                         \
    static HRESULT STDMETHODCALLTYPE UpdateRegistry(BOOL bRegister) {           \
        return ::ATL::_pAtlModule()->UpdateRegistryFromResource(id, bRegister); \
    }

#define ATL_CONCAT_(a, b) a##b
#define ATL_CONCAT(a, b) ATL_CONCAT_(a, b)
// Adds the class to the module's entries when the library is loaded.
#define OBJECT_ENTRY_AUTO(clsid, class)                             \
    namespace {                                                     \
    struct ATL_CONCAT(AtlObjectEntry, __LINE__) {                   \
        ATL_CONCAT(AtlObjectEntry, __LINE__)() {                    \
            static ::ATL::_ATL_OBJMAP_ENTRY entry = {               \
                &clsid, &class ::UpdateRegistry,                    \
                &class ::_ClassFactoryCreatorClass::CreateInstance, \
                &class ::_CreatorClass::CreateInstance, nullptr};   \
            entry.pNext = ::ATL::CAtlModule::Entries();             \
            ::ATL::CAtlModule::Entries() = &entry;                  \
        }                                                           \
    } ATL_CONCAT(atlObjectEntry, __LINE__);                         \
    }

// ---- IDispatch by a dispatch table ----
//
//     BEGIN_DISPATCH_TABLE(CMyObject)
//         DISPATCH_ENTRY(1, u"Method", &IMyDual::Method)
//     END_DISPATCH_TABLE()
//
// Invoke converts the arguments (rgvarg in reverse order) to the method's parameters:
// `LONG` from VT_I4/VT_I2/VT_INT/VT_UI4 or a reference to VT_I4; a pointer parameter takes
// a reference (VT_BYREF | VT_I4, VT_BSTR, VT_VARIANT), or a value for an input BSTR or
// VARIANT. When the caller passes one argument fewer, the last pointer parameter is the
// result and comes back in pVarResult.

namespace dispatch {

template <class A>
struct Arg;

template <>
struct Arg<LONG> {
    LONG value = 0;
    HRESULT From(VARIANT& v) {
        switch (v.vt) {
            case VT_I4:
                value = v.lVal;
                return S_OK;
            case VT_I2:
                value = v.iVal;
                return S_OK;
            case VT_INT:
                value = v.intVal;
                return S_OK;
            case VT_UI4:
                value = LONG(v.ulVal);
                return S_OK;
            case VT_BYREF | VT_I4:
                value = *v.plVal;
                return S_OK;
            default:
                return DISP_E_TYPEMISMATCH;
        }
    }
    void AsResult() {}
    LONG Get() { return value; }
    void Store(VARIANT*) {}
    static constexpr bool kPointer = false;
};

template <>
struct Arg<LONG*> {
    LONG local = 0;
    LONG* ptr = &local;
    HRESULT From(VARIANT& v) {
        if (v.vt != (VT_BYREF | VT_I4)) return DISP_E_TYPEMISMATCH;
        ptr = v.plVal;
        return S_OK;
    }
    void AsResult() { ptr = &local; }
    LONG* Get() { return ptr; }
    void Store(VARIANT* r) {
        r->vt = VT_I4;
        r->lVal = local;
    }
    static constexpr bool kPointer = true;
};

template <>
struct Arg<BSTR*> {
    BSTR local = nullptr;
    BSTR given = nullptr;  // the caller's text passed by value, which stays the caller's
    BSTR* ptr = &local;
    Arg() = default;
    Arg(const Arg&) = delete;
    Arg& operator=(const Arg&) = delete;
    // A text the method put in place of one passed by value has nowhere to go.
    ~Arg() {
        if (local != given) SysFreeString(local);
    }
    HRESULT From(VARIANT& v) {
        if (v.vt == (VT_BYREF | VT_BSTR))
            ptr = v.pbstrVal;
        else if (v.vt == VT_BSTR)
            local = given = v.bstrVal;
        else
            return DISP_E_TYPEMISMATCH;
        return S_OK;
    }
    void AsResult() { ptr = &local; }
    BSTR* Get() { return ptr; }
    void Store(VARIANT* r) {
        r->vt = VT_BSTR;
        r->bstrVal = local;
        local = nullptr;
    }
    static constexpr bool kPointer = true;
};

template <>
struct Arg<VARIANT*> {
    VARIANT local{};
    VARIANT* ptr = &local;
    HRESULT From(VARIANT& v) {
        ptr = v.vt == (VT_BYREF | VT_VARIANT) ? v.pvarVal : &v;
        return S_OK;
    }
    void AsResult() { ptr = &local; }
    VARIANT* Get() { return ptr; }
    void Store(VARIANT* r) { *r = local; }
    static constexpr bool kPointer = true;
};

template <class C, class... A, size_t... I>
HRESULT Call(C* object, HRESULT (STDMETHODCALLTYPE C::*method)(A...), DISPPARAMS* params,
             VARIANT* result, UINT* argErr, std::index_sequence<I...>) {
    constexpr UINT n = sizeof...(A);
    if (params == nullptr) return E_INVALIDARG;
    if (params->cNamedArgs != 0) return DISP_E_PARAMNOTFOUND;
    std::tuple<Arg<A>...> args;
    bool lastIsPointer = false;
    if constexpr (n > 0)
        lastIsPointer = std::tuple_element_t<n - 1, std::tuple<Arg<A>...>>::kPointer;
    const bool resultMode = lastIsPointer && params->cArgs + 1 == n;
    if (params->cArgs != n && !resultMode) return DISP_E_BADPARAMCOUNT;
    HRESULT hr = S_OK;
    auto load = [&](auto& arg, UINT i) {
        if (FAILED(hr)) return;
        if (resultMode && i == n - 1) {
            arg.AsResult();
            return;
        }
        hr = arg.From(params->rgvarg[params->cArgs - 1 - i]);
        if (FAILED(hr) && argErr) *argErr = i;
    };
    (load(std::get<I>(args), UINT(I)), ...);
    if (FAILED(hr)) return hr;
    hr = (object->*method)(std::get<I>(args).Get()...);
    if constexpr (n > 0) {
        if (resultMode) {
            auto& last = std::get<n - 1>(args);
            if (result) {
                VariantInit(result);
                last.Store(result);
            } else {
                VARIANT drop;
                VariantInit(&drop);
                last.Store(&drop);
                VariantClear(&drop);
            }
        }
    }
    return hr;
}

template <auto Method>
struct Invoker;

template <class C, class... A, HRESULT (STDMETHODCALLTYPE C::*Method)(A...)>
struct Invoker<Method> {
    template <class T>
    static HRESULT Invoke(T* object, DISPPARAMS* params, VARIANT* result, UINT* argErr) {
        return Call(static_cast<C*>(object), Method, params, result, argErr,
                    std::index_sequence_for<A...>{});
    }
};

}  // namespace dispatch

template <class T>
struct _ATL_DISPATCH_ENTRY {
    DISPID id;  // 0 ends the table
    const OLECHAR* name;
    HRESULT (*invoke)(T*, DISPPARAMS*, VARIANT*, UINT*);
};

#define BEGIN_DISPATCH_TABLE(x)                                       \
    typedef x _DispatchClass;                                         \
    static const ::ATL::_ATL_DISPATCH_ENTRY<x>* _GetDispatchTable() { \
        static const ::ATL::_ATL_DISPATCH_ENTRY<x> table[] = {
#define DISPATCH_ENTRY(id, name, method) \
    {id, name, &::ATL::dispatch::Invoker<method>::template Invoke<_DispatchClass>},
#define END_DISPATCH_TABLE() \
    { 0, nullptr, nullptr }  \
    }                        \
    ;                        \
    return table;            \
    }

// IDispatch of a dual interface `I` for class T by T's dispatch table. No type information.
template <class T, class I, const IID* piid>
class IDispatchImpl : public I {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override {
        if (pctinfo == nullptr) return E_POINTER;
        *pctinfo = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override {
        if (ppTInfo) *ppTInfo = nullptr;
        return TYPE_E_ELEMENTNOTFOUND;
    }
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                               DISPID* rgDispId) override {
        if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
        if (rgszNames == nullptr || rgDispId == nullptr) return E_POINTER;
        HRESULT hr = S_OK;
        for (UINT i = 0; i < cNames; ++i) {
            rgDispId[i] = DISPID_UNKNOWN;
            if (i > 0) {  // no named parameters
                hr = DISP_E_UNKNOWNNAME;
                continue;
            }
            for (auto* e = T::_GetDispatchTable(); e->id; ++e)
                if (EqualNoCase(e->name, rgszNames[i])) rgDispId[i] = e->id;
            if (rgDispId[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }
    STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags,
                        DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO*,
                        UINT* puArgErr) override {
        if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
        if (!(wFlags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
        for (auto* e = T::_GetDispatchTable(); e->id; ++e)
            if (e->id == dispIdMember)
                return e->invoke(static_cast<T*>(this), pDispParams, pVarResult, puArgErr);
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    static bool EqualNoCase(const OLECHAR* a, const OLECHAR* b) {
        if (a == nullptr || b == nullptr) return false;
        for (;; ++a, ++b) {
            OLECHAR x = *a >= 'a' && *a <= 'z' ? OLECHAR(*a - 32) : *a;
            OLECHAR y = *b >= 'a' && *b <= 'z' ? OLECHAR(*b - 32) : *b;
            if (x != y) return false;
            if (x == 0) return true;
        }
    }
};

}  // namespace ATL
