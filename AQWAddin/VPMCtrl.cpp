#include "VPMCtrl.h"

#include <shellapi.h>
#include <stringapiset.h>
#include <winreg.h>

#include <vector>

#include "AQWInstall.h"
#include "AQWTrace.h"

OBJECT_ENTRY_AUTO(CLSID_VPMCtrl, CVPMCtrl)

namespace {

// What GetCtrlIcon and GetCtrlName give when they fail: one character of code 1.
BSTR FailedText() {
    const OLECHAR text[] = {1, 0};
    return SysAllocString(text);
}

BSTR EmptyText() {
    return SysAllocString(u"");
}

constexpr DWORD kIconPathBytes = 522;
constexpr int kNameChars = 121;
constexpr LONG kMaxProfiles = 128;

}  // namespace

HRESULT CVPMCtrl::FinalConstruct() {
    // One store user for each of the two store objects.
    if (!OpenDll()) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!OpenDll()) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    return S_OK;
}

void CVPMCtrl::FinalRelease() {
    if (!CloseDll()) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!CloseDll()) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
}

HRESULT CVPMCtrl::Finish(DWORD dwError, LONG* plResult, LONG lValue) {
    m_dwLastError = dwError;
    if (plResult) *plResult = dwError == VPMCTRL_OK ? lValue : -1;
    return dwError == VPMCTRL_OK ? S_OK : S_FALSE;
}

// The key the profile-manager program must give, from the product's settings; no setting,
// no key that matches.
BOOL CVPMCtrl::CheckKey(BSTR* psKey) {
    if (psKey == nullptr || *psKey == nullptr) return FALSE;
    HKEY hKey;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, AQW_PRODUCT_KEY, 0, KEY_READ, &hKey) != ERROR_SUCCESS) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return FALSE;
    }
    OLECHAR szKey[64] = {};
    DWORD dwSize = sizeof(szKey) - sizeof(OLECHAR);
    DWORD dwType = 0;
    OLECHAR szName[] = u"" VPMCTRL_KEY_VALUE;
    LONG rc =
        RegQueryValueExW(hKey, szName, nullptr, &dwType, reinterpret_cast<BYTE*>(szKey), &dwSize);
    RegCloseKey(hKey);
    if (rc != ERROR_SUCCESS || dwType != REG_SZ) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return FALSE;
    }
    UINT uLength = 0;
    while (szKey[uLength]) ++uLength;
    if (uLength == 0 || SysStringLen(*psKey) != uLength) return FALSE;
    // Compared whole, whatever differs, so the time taken tells nothing about the key.
    OLECHAR diff = 0;
    for (UINT i = 0; i < uLength; ++i) diff |= OLECHAR((*psKey)[i] ^ szKey[i]);
    return diff == 0;
}

BOOL CVPMCtrl::ToStoreID(LONG lID, USHORT* pusID) {
    if (lID < 1 || lID > 0x10000) return FALSE;
    *pusID = static_cast<USHORT>(lID - 1);
    return TRUE;
}

STDMETHODIMP CVPMCtrl::NotifyExistence(BSTR* psKey, LONG lExistence, LONG* plResult) {
    if (plResult == nullptr) return E_POINTER;
    if (!CheckKey(psKey)) return Finish(VPMCTRL_E_REFUSED, plResult, 0);
    if (lExistence != 0 && lExistence != 1) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return Finish(VPMCTRL_E_REFUSED, plResult, 0);
    }
    LRESULT lr = 0;
    if (!m_Messenger.Send(lExistence ? VPM_CMD_ARRIVED : VPM_CMD_LEFT, 0, &lr) || lr != 1)
        return Finish(VPMCTRL_E_REFUSED, plResult, 0);
    return Finish(VPMCTRL_OK, plResult, 0);
}

STDMETHODIMP CVPMCtrl::GetCtrlIcon(LONG lIconType, BSTR* psIcon) {
    if (psIcon == nullptr) return E_POINTER;
    *psIcon = nullptr;
    HKEY hKey;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, AQW_PRODUCT_KEY, 0, KEY_READ, &hKey) != ERROR_SUCCESS) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        *psIcon = FailedText();
        return Finish(VPMCTRL_E_OPEN_KEY, nullptr, 0);
    }
    OLECHAR szPath[kIconPathBytes / sizeof(OLECHAR) + 1] = {};
    DWORD dwSize = kIconPathBytes;
    DWORD dwType = 0;
    LONG rc = RegQueryValueExW(hKey, u"AQWAddinIconPath", nullptr, &dwType,
                               reinterpret_cast<BYTE*>(szPath), &dwSize);
    DWORD dwError = VPMCTRL_OK;
    if (rc != ERROR_SUCCESS || dwType != REG_SZ) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        dwError = VPMCTRL_E_STORE;
    }
    LONG rcClose = RegCloseKey(hKey);
    if (dwError == VPMCTRL_OK && rcClose != ERROR_SUCCESS)
        dwError = VPMCTRL_E_CLOSE_KEY + DWORD(rcClose);
    *psIcon = dwError == VPMCTRL_OK ? SysAllocString(szPath) : FailedText();
    return Finish(dwError, nullptr, 0);
}

STDMETHODIMP CVPMCtrl::GetCtrlName(BSTR* psName) {
    if (psName == nullptr) return E_POINTER;
    *psName = nullptr;
    char szName[256];
    OLECHAR wszName[256];
    int n = LoadStringA(_pAtlModule()->m_hInstance, IDS_CTRLNAME, szName, sizeof(szName));
    if (n <= 0) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        *psName = FailedText();
        return Finish(VPMCTRL_E_STORE, nullptr, 0);
    }
    int w = MultiByteToWideChar(CP_ACP, 0, szName, -1, wszName, 256);
    if (w == 0) {
        DWORD e = ::GetLastError();
        *psName = FailedText();
        return Finish(VPMCTRL_E_CONVERSION + e, nullptr, 0);
    }
    *psName = SysAllocString(wszName);
    return Finish(VPMCTRL_OK, nullptr, 0);
}

STDMETHODIMP CVPMCtrl::SaveCurrent(BSTR* psKey, LONG lID, LONG* plResult) {
    if (plResult == nullptr) return E_POINTER;
    return Finish(CheckKey(psKey) ? VPMCTRL_OK : VPMCTRL_E_REFUSED, plResult, 0);
}

STDMETHODIMP CVPMCtrl::SaveNewCurrent(BSTR* psKey, LONG* plNewID) {
    if (plNewID == nullptr) return E_POINTER;
    if (!CheckKey(psKey)) return Finish(VPMCTRL_E_REFUSED, plNewID, 0);
    LRESULT lr = 0;
    if (!m_Messenger.Send(VPM_CMD_DUPLICATE, 0, &lr) || lr <= 0 || lr > 0xFFFF)
        return Finish(VPMCTRL_E_DUPLICATE, plNewID, 0);
    return Finish(VPMCTRL_OK, plNewID, LONG(lr) + 1);
}

HRESULT CVPMCtrl::EnumAt(LONG* plID) {
    AQW_PROFILE profile{};
    int iIndex = m_iPosition;
    if (!m_Registry.EnumProfile(&iIndex, &profile)) return Finish(VPMCTRL_E_NO_MORE, plID, 0);
    return Finish(VPMCTRL_OK, plID, LONG(profile.Profile.usProfileID) + 1);
}

STDMETHODIMP CVPMCtrl::FindFirstID(LONG lSort, LONG lCategory, LONG* plID) {
    if (plID == nullptr) return E_POINTER;
    m_iPosition = 0;
    return EnumAt(plID);
}

STDMETHODIMP CVPMCtrl::FindNextID(LONG* plID) {
    if (plID == nullptr) return E_POINTER;
    ++m_iPosition;
    return EnumAt(plID);
}

STDMETHODIMP CVPMCtrl::FindCloseID(LONG* plResult) {
    if (plResult == nullptr) return E_POINTER;
    return Finish(VPMCTRL_OK, plResult, 0);
}

HRESULT CVPMCtrl::ProfileText(LONG lID, BSTR* psText, BOOL bComment) {
    if (psText == nullptr) return E_POINTER;
    *psText = nullptr;
    USHORT usID;
    if (!ToStoreID(lID, &usID)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        *psText = EmptyText();
        return Finish(VPMCTRL_E_REFUSED, nullptr, 0);
    }
    AQW_PROFILE profile{};
    if (!m_Registry.ReadProfile(usID, &profile, 0)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        *psText = EmptyText();
        return Finish(VPMCTRL_E_STORE, nullptr, 0);
    }
    const char* pszText = bComment ? profile.Comment : profile.Name;
    const size_t cbText = bComment ? sizeof(profile.Comment) : sizeof(profile.Name);
    profile.Name[sizeof(profile.Name) - 1] = 0;
    profile.Comment[sizeof(profile.Comment) - 1] = 0;
    const int cchMax = bComment ? int(cbText) : kNameChars;
    std::vector<OLECHAR> wide(size_t(cchMax) + 1, 0);
    int n = MultiByteToWideChar(CP_ACP, 0, pszText, -1, wide.data(), cchMax);
    if (n == 0) {
        DWORD e = ::GetLastError();
        *psText = EmptyText();
        return Finish(VPMCTRL_E_CONVERSION + e, nullptr, 0);
    }
    *psText = SysAllocString(wide.data());
    return Finish(VPMCTRL_OK, nullptr, 0);
}

STDMETHODIMP CVPMCtrl::GetName(LONG lID, BSTR* psName) {
    return ProfileText(lID, psName, FALSE);
}

STDMETHODIMP CVPMCtrl::GetComment(LONG lID, BSTR* psComment) {
    return ProfileText(lID, psComment, TRUE);
}

// The profiles the profile manager may show: the two peak-shift profiles are not counted
// unless they are ordinary profiles for this installation.
LONG CVPMCtrl::CountProfiles() {
    LONG lCount = m_Registry.GetProfileCount();
    int bPSUser = 0;
    if (!m_RegistrySub.CheckPSUserStatus(&bPSUser)) bPSUser = 0;
    if (!bPSUser) lCount -= 2;
    // A store with fewer profiles than the two held back has none to show (not -1, which
    // would read as a failure).
    return lCount < 0 ? 0 : lCount;
}

STDMETHODIMP CVPMCtrl::GetCount(LONG* plItems) {
    if (plItems == nullptr) return E_POINTER;
    return Finish(VPMCTRL_OK, plItems, CountProfiles());
}

STDMETHODIMP CVPMCtrl::GetRestCount(LONG* plItems) {
    if (plItems == nullptr) return E_POINTER;
    return Finish(VPMCTRL_OK, plItems, kMaxProfiles - CountProfiles());
}

STDMETHODIMP CVPMCtrl::GetCurrent(LONG* lID) {
    if (lID == nullptr) return E_POINTER;
    USHORT usActive = 0;
    if (!m_Registry.GetActiveID(&usActive)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return Finish(VPMCTRL_E_STORE, lID, 0);
    }
    return Finish(VPMCTRL_OK, lID, LONG(usActive) + 1);
}

STDMETHODIMP CVPMCtrl::CheckRun(LONG* plResult) {
    if (plResult == nullptr) return E_POINTER;
    USHORT usStatus = 0;
    if (!m_Registry.CheckUserStatus(&usStatus)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return Finish(VPMCTRL_E_STORE, plResult, 0);
    }
    if (usStatus == 2) {
        int bAllowed = 0;
        if (!m_Registry.CheckLimitedUserAQWCtrl(&bAllowed)) {
            AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            return Finish(VPMCTRL_E_STORE, plResult, 0);
        }
        if (!bAllowed) return Finish(VPMCTRL_E_NOT_ALLOWED, plResult, 0);
    }
    LRESULT lr = 0;
    if (!m_Messenger.Send(VPM_CMD_MAY_RUN, 0, &lr) || lr != 1)
        return Finish(VPMCTRL_E_NOT_ALLOWED, plResult, 0);
    return Finish(VPMCTRL_OK, plResult, 0);
}

STDMETHODIMP CVPMCtrl::GetLastError(LONG* plResult) {
    if (plResult == nullptr) return E_POINTER;
    *plResult = LONG(m_dwLastError);
    return S_OK;
}

STDMETHODIMP CVPMCtrl::SetCurrent(BSTR* psKey, LONG lID, LONG lMode, LONG* plResult) {
    if (plResult == nullptr) return E_POINTER;
    if (!CheckKey(psKey)) return Finish(VPMCTRL_E_REFUSED, plResult, 0);
    if (lID == 0) return Finish(VPMCTRL_OK, plResult, 0);
    USHORT usID;
    if (!ToStoreID(lID, &usID)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return Finish(VPMCTRL_E_REFUSED, plResult, 0);
    }
    const WPARAM wCommand = (lMode == 1 || lMode == 2) ? VPM_CMD_SWITCH_FULL : VPM_CMD_SWITCH;
    LRESULT lr = 0;
    if (!m_Messenger.Send(wCommand, LPARAM(usID), &lr) || lr != 1)
        return Finish(VPMCTRL_E_REFUSED, plResult, 0);
    return Finish(VPMCTRL_OK, plResult, 0);
}

STDMETHODIMP CVPMCtrl::CheckChanges(LONG lID, LONG lMode, LONG* plResult) {
    if (plResult == nullptr) return E_POINTER;
    return Finish(VPMCTRL_OK, plResult, 0);
}

STDMETHODIMP CVPMCtrl::CheckValid(LONG lID, LONG lMode, LONG* plResult) {
    if (plResult == nullptr) return E_POINTER;
    return Finish(VPMCTRL_OK, plResult, 0);
}

STDMETHODIMP CVPMCtrl::ExtensionFunction(BSTR* psKey, LONG lCtrlCode, LONG lInputData,
                                         VARIANT* pInputData2, VARIANT* pOutputData) {
    if (pOutputData == nullptr) return E_POINTER;
    VariantInit(pOutputData);
    pOutputData->vt = VT_I4;
    DWORD dwError = VPMCTRL_OK;
    if (!CheckKey(psKey)) {
        dwError = VPMCTRL_E_REFUSED;
    } else if (lCtrlCode == 0) {
        // The functions offered: 0 (this question) and 3 (open the applet).
        if (lInputData != 0 && lInputData != 3) dwError = VPMCTRL_E_UNSUPPORTED;
    } else if (lCtrlCode == 3) {
        ShellExecuteW(HWND{}, u"open", u"Rundll32.exe",
                      u"shell32.dll,Control_RunDLL AVidOzae.cpl,,0", nullptr, SW_SHOWNORMAL);
    } else {
        dwError = VPMCTRL_E_REFUSED;
    }
    return Finish(dwError, &pOutputData->lVal, 0);
}
