// An object's one event interface as a connection point: IConnectionPointContainer on the
// object, with one IConnectionPoint for the event interface `piid` whose sinks it keeps.
// The connection point shares the object's reference count.
#pragma once

#include <ocidl.h>

#include <string>
#include <vector>

#include "atlcom.h"

namespace ATL {

template <class T, const IID* piid>
class IConnectionPointContainerImpl : public IConnectionPointContainer {
public:
    IConnectionPointContainerImpl() : m_point(this) {}
    ~IConnectionPointContainerImpl() {
        for (IUnknown* sink : m_point.m_sinks)
            if (sink) sink->Release();
    }

    STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override {
        if (ppCP == nullptr) return E_POINTER;
        *ppCP = nullptr;
        if (!IsEqualIID(riid, *piid)) return CONNECT_E_NOCONNECTION;
        m_point.AddRef();
        *ppCP = &m_point;
        return S_OK;
    }
    // Enumerators are not offered.
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override {
        if (ppEnum) *ppEnum = nullptr;
        return E_NOTIMPL;
    }

    // The sinks advised so far (null where one was unadvised), for firing events.
    const std::vector<IUnknown*>& Sinks() const { return m_point.m_sinks; }

private:
    class Point : public IConnectionPoint {
    public:
        explicit Point(IConnectionPointContainerImpl* owner) : m_owner(owner) {}
        STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
            if (ppv == nullptr) return E_POINTER;
            if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IConnectionPoint)) {
                *ppv = static_cast<IConnectionPoint*>(this);
                AddRef();
                return S_OK;
            }
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        STDMETHODIMP_(ULONG) AddRef() override { return m_owner->AddRef(); }
        STDMETHODIMP_(ULONG) Release() override { return m_owner->Release(); }
        STDMETHODIMP GetConnectionInterface(IID* pIID) override {
            if (pIID == nullptr) return E_POINTER;
            *pIID = *piid;
            return S_OK;
        }
        STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override {
            if (ppCPC == nullptr) return E_POINTER;
            m_owner->AddRef();
            *ppCPC = m_owner;
            return S_OK;
        }
        // The sink must offer the event interface (or IDispatch, for a dispatch interface).
        STDMETHODIMP Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override {
            if (pdwCookie == nullptr) return E_POINTER;
            *pdwCookie = 0;
            if (pUnkSink == nullptr) return E_POINTER;
            IUnknown* sink = nullptr;
            if (FAILED(pUnkSink->QueryInterface(*piid, reinterpret_cast<void**>(&sink))) &&
                FAILED(pUnkSink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&sink))))
                return CONNECT_E_CANNOTCONNECT;
            m_sinks.push_back(sink);
            *pdwCookie = DWORD(m_sinks.size());
            return S_OK;
        }
        STDMETHODIMP Unadvise(DWORD dwCookie) override {
            if (dwCookie == 0 || dwCookie > m_sinks.size() || m_sinks[dwCookie - 1] == nullptr)
                return CONNECT_E_NOCONNECTION;
            IUnknown* sink = m_sinks[dwCookie - 1];
            m_sinks[dwCookie - 1] = nullptr;
            sink->Release();
            return S_OK;
        }
        STDMETHODIMP EnumConnections(IEnumConnections** ppEnum) override {
            if (ppEnum) *ppEnum = nullptr;
            return E_NOTIMPL;
        }
        std::vector<IUnknown*> m_sinks;

    private:
        IConnectionPointContainerImpl* m_owner;
    };

    Point m_point;
};

}  // namespace ATL
