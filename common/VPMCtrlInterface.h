// The add-in AQWAddin.dll as its callers see it: the class VPMCtrl, its dual interface
// IVPMCtrl and its event interface, with their identities. The profile-manager program
// creates the class by its ProgID.
#pragma once

#include <oleauto.h>

// {9AF1507C-3AF4-438F-81F8-2D258C7A5CB3}
inline constexpr CLSID CLSID_VPMCtrl = {
    0x9AF1507C, 0x3AF4, 0x438F, {0x81, 0xF8, 0x2D, 0x25, 0x8C, 0x7A, 0x5C, 0xB3}};
// {7B75FA96-AF55-4C48-809F-5E38458F5A6E}
inline constexpr IID IID_IVPMCtrl = {
    0x7B75FA96, 0xAF55, 0x4C48, {0x80, 0x9F, 0x5E, 0x38, 0x45, 0x8F, 0x5A, 0x6E}};
// {40AADA43-30C9-4379-ACF7-7D59341992DB}
inline constexpr IID DIID__IVPMCtrlEvents = {
    0x40AADA43, 0x30C9, 0x4379, {0xAC, 0xF7, 0x7D, 0x59, 0x34, 0x19, 0x92, 0xDB}};
// {F548320C-112A-420C-B541-4108988DE738}, version 1.0
inline constexpr GUID LIBID_VPMCtrlLib = {
    0xF548320C, 0x112A, 0x420C, {0xB5, 0x41, 0x41, 0x08, 0x98, 0x8D, 0xE7, 0x38}};

#define VPMCTRL_PROGID u"AQWAddin.VPMCtrl"
#define VPMCTRL_PROGID_1 u"AQWAddin.VPMCtrl.1"

// The last error codes (IVPMCtrl::GetLastError).
#define VPMCTRL_OK 0x0000000
#define VPMCTRL_E_UNSUPPORTED 0x1000002  // ExtensionFunction 0: that function is not offered
#define VPMCTRL_E_REFUSED 0x1000003      // wrong key, refused or unknown request
#define VPMCTRL_E_NO_MORE 0x100001D      // enumeration finished
#define VPMCTRL_E_NOT_ALLOWED 0x1000022  // this user may not run the utility, or it said no
#define VPMCTRL_E_OPEN_KEY 0x2000003     // the product's registry key did not open
#define VPMCTRL_E_STORE 0x2000004        // a store call, a value or a string failed
#define VPMCTRL_E_DUPLICATE 0x2000005    // duplicating the active profile failed
#define VPMCTRL_E_CLOSE_KEY 0x2000000    // + the Windows error of closing the key
#define VPMCTRL_E_CONVERSION 0x4000000   // + the Windows error of a text conversion

// The registry value (REG_SZ, under HKLM\SOFTWARE\ARVENTO\Quellwatt) that holds the key
// text the profile-manager program and the add-in share; the installer writes it.
#define VPMCTRL_KEY_VALUE "AQWAddinKey"

// Every method returns S_OK, or S_FALSE when it failed (a number result is then -1).
// Profile numbers are the store's plus 1. Dispatch ids 1 to 19 in this order.
interface IVPMCtrl : public IDispatch {
    STDMETHOD(NotifyExistence)(BSTR* psKey, LONG lExistence, LONG* plResult) PURE;
    STDMETHOD(GetCtrlIcon)(LONG lIconType, BSTR* psIcon) PURE;
    STDMETHOD(GetCtrlName)(BSTR* psName) PURE;
    STDMETHOD(SaveCurrent)(BSTR* psKey, LONG lID, LONG* plResult) PURE;
    STDMETHOD(SaveNewCurrent)(BSTR* psKey, LONG* plNewID) PURE;
    STDMETHOD(FindFirstID)(LONG lSort, LONG lCategory, LONG* plID) PURE;
    STDMETHOD(FindNextID)(LONG* plID) PURE;
    STDMETHOD(FindCloseID)(LONG* plResult) PURE;
    STDMETHOD(GetName)(LONG lID, BSTR* psName) PURE;
    STDMETHOD(GetComment)(LONG lID, BSTR* psComment) PURE;
    STDMETHOD(GetCount)(LONG* plItems) PURE;
    STDMETHOD(GetRestCount)(LONG* plItems) PURE;
    STDMETHOD(GetCurrent)(LONG* lID) PURE;
    STDMETHOD(CheckRun)(LONG* plResult) PURE;
    STDMETHOD(GetLastError)(LONG* plResult) PURE;
    STDMETHOD(SetCurrent)(BSTR* psKey, LONG lID, LONG lMode, LONG* plResult) PURE;
    STDMETHOD(CheckChanges)(LONG lID, LONG lMode, LONG* plResult) PURE;
    STDMETHOD(CheckValid)(LONG lID, LONG lMode, LONG* plResult) PURE;
    STDMETHOD(ExtensionFunction)
    (BSTR* psKey, LONG lCtrlCode, LONG lInputData, VARIANT* pInputData2, VARIANT* pOutputData) PURE;
};

// The events (no methods): a dispatch interface.
typedef IDispatch _IVPMCtrlEvents;
