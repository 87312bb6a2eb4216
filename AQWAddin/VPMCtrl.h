// VPMCtrl, the add-in's one creatable class: the profile-manager program lists this
// utility's profiles through it and asks the resident manager to act.
#pragma once

#include <atlbase.h>
#include <atlcom.h>
#include <atlcp.h>

#include "APwrReg.h"
#include "VPMCtrlInterface.h"
#include "VPMCtrlSub.h"
#include "resource.h"

class CVPMCtrl : public CComObjectRootEx<CComSingleThreadModel>,
                 public CComCoClass<CVPMCtrl, &CLSID_VPMCtrl>,
                 public IDispatchImpl<CVPMCtrl, IVPMCtrl, &IID_IVPMCtrl>,
                 public IConnectionPointContainerImpl<CVPMCtrl, &DIID__IVPMCtrlEvents> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_VPMCTRL)

    BEGIN_COM_MAP(CVPMCtrl)
    COM_INTERFACE_ENTRY(IVPMCtrl)
    COM_INTERFACE_ENTRY2(IDispatch, IVPMCtrl)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
    END_COM_MAP()

    BEGIN_DISPATCH_TABLE(CVPMCtrl)
    DISPATCH_ENTRY(1, u"NotifyExistence", &IVPMCtrl::NotifyExistence)
    DISPATCH_ENTRY(2, u"GetCtrlIcon", &IVPMCtrl::GetCtrlIcon)
    DISPATCH_ENTRY(3, u"GetCtrlName", &IVPMCtrl::GetCtrlName)
    DISPATCH_ENTRY(4, u"SaveCurrent", &IVPMCtrl::SaveCurrent)
    DISPATCH_ENTRY(5, u"SaveNewCurrent", &IVPMCtrl::SaveNewCurrent)
    DISPATCH_ENTRY(6, u"FindFirstID", &IVPMCtrl::FindFirstID)
    DISPATCH_ENTRY(7, u"FindNextID", &IVPMCtrl::FindNextID)
    DISPATCH_ENTRY(8, u"FindCloseID", &IVPMCtrl::FindCloseID)
    DISPATCH_ENTRY(9, u"GetName", &IVPMCtrl::GetName)
    DISPATCH_ENTRY(10, u"GetComment", &IVPMCtrl::GetComment)
    DISPATCH_ENTRY(11, u"GetCount", &IVPMCtrl::GetCount)
    DISPATCH_ENTRY(12, u"GetRestCount", &IVPMCtrl::GetRestCount)
    DISPATCH_ENTRY(13, u"GetCurrent", &IVPMCtrl::GetCurrent)
    DISPATCH_ENTRY(14, u"CheckRun", &IVPMCtrl::CheckRun)
    DISPATCH_ENTRY(15, u"GetLastError", &IVPMCtrl::GetLastError)
    DISPATCH_ENTRY(16, u"SetCurrent", &IVPMCtrl::SetCurrent)
    DISPATCH_ENTRY(17, u"CheckChanges", &IVPMCtrl::CheckChanges)
    DISPATCH_ENTRY(18, u"CheckValid", &IVPMCtrl::CheckValid)
    DISPATCH_ENTRY(19, u"ExtensionFunction", &IVPMCtrl::ExtensionFunction)
    END_DISPATCH_TABLE()

    HRESULT FinalConstruct();
    void FinalRelease();

    STDMETHODIMP NotifyExistence(BSTR* psKey, LONG lExistence, LONG* plResult) override;
    STDMETHODIMP GetCtrlIcon(LONG lIconType, BSTR* psIcon) override;
    STDMETHODIMP GetCtrlName(BSTR* psName) override;
    STDMETHODIMP SaveCurrent(BSTR* psKey, LONG lID, LONG* plResult) override;
    STDMETHODIMP SaveNewCurrent(BSTR* psKey, LONG* plNewID) override;
    STDMETHODIMP FindFirstID(LONG lSort, LONG lCategory, LONG* plID) override;
    STDMETHODIMP FindNextID(LONG* plID) override;
    STDMETHODIMP FindCloseID(LONG* plResult) override;
    STDMETHODIMP GetName(LONG lID, BSTR* psName) override;
    STDMETHODIMP GetComment(LONG lID, BSTR* psComment) override;
    STDMETHODIMP GetCount(LONG* plItems) override;
    STDMETHODIMP GetRestCount(LONG* plItems) override;
    STDMETHODIMP GetCurrent(LONG* lID) override;
    STDMETHODIMP CheckRun(LONG* plResult) override;
    STDMETHODIMP GetLastError(LONG* plResult) override;
    STDMETHODIMP SetCurrent(BSTR* psKey, LONG lID, LONG lMode, LONG* plResult) override;
    STDMETHODIMP CheckChanges(LONG lID, LONG lMode, LONG* plResult) override;
    STDMETHODIMP CheckValid(LONG lID, LONG lMode, LONG* plResult) override;
    STDMETHODIMP ExtensionFunction(BSTR* psKey, LONG lCtrlCode, LONG lInputData,
                                   VARIANT* pInputData2, VARIANT* pOutputData) override;

private:
    // The method's numeric result and last error: S_OK for 0, else S_FALSE with -1.
    HRESULT Finish(DWORD dwError, LONG* plResult, LONG lValue);
    BOOL CheckKey(BSTR* psKey);
    // The store's number for a caller's profile number; FALSE outside 1...65536.
    static BOOL ToStoreID(LONG lID, USHORT* pusID);
    HRESULT ProfileText(LONG lID, BSTR* psText, BOOL bComment);
    HRESULT EnumAt(LONG* plID);
    LONG CountProfiles();

    DWORD m_dwLastError = 0;
    int m_iPosition = 0;
    CRegistry m_Registry;
    CRegistry m_RegistrySub;
    CVPMCtrlMessenger m_Messenger;
};
