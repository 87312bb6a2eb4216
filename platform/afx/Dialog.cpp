// CDialog: a dialog box whose messages go through the object's message map. The object takes
// its window at WM_INITDIALOG (the framework's dialog procedure is given the object) and puts
// the framework's window procedure in front of the dialog manager's, which it then calls
// for what the map leaves. DoModal makes the dialog modeless and runs the framework's own
// modal loop, so that the application of the dialog's module and the windows from the
// message's up see each message first (PreTranslateMessage), as the class library's does.
#include <afxwin.h>
#include <winbase.h>

#include "ModalLoop.h"
#include "kernel/ModuleTable.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)),
      m_nIDHelp(nIDTemplate),
      m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

const void* CDialog::FindTemplate() const {
    if (!m_lpszTemplateName) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // The module whose code defines the dialog's class (its message map lives there), then
    // the application's.
    HMODULE modules[] = {qw::modules::ModuleFromAddress(GetMessageMap()), AfxGetInstanceHandle()};
    for (HMODULE module : modules) {
        if (!module) continue;
        HRSRC found = ::FindResourceA(module, m_lpszTemplateName, RT_DIALOG);
        if (!found) continue;
        if (const void* bytes = ::LockResource(::LoadResource(module, found))) return bytes;
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

void CDialog::AttachDialog(HWND hWnd) {
    if (m_hWnd || !Attach(hWnd)) return;
    auto previous = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC));
    if (previous != &AfxWndProc) {
        m_pfnSuper = previous;
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
    }
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    if (CWnd* attached = CWnd::FromHandlePermanent(hWnd)) dialog = dynamic_cast<CDialog*>(attached);
    if (!dialog) return TRUE;
    dialog->AttachDialog(hWnd);
    return dialog->OnInitDialog();
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd) {
    m_lpszTemplateName = lpszTemplateName;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    const void* bytes = FindTemplate();
    if (!bytes) return FALSE;
    HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : HWND();
    m_bModal = false;
    HWND hWnd = ::CreateDialogIndirectParamA(qw::modules::ModuleFromAddress(GetMessageMap()),
                                             static_cast<LPCDLGTEMPLATEA>(bytes), parent,
                                             &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    return hWnd ? TRUE : FALSE;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    m_nIDHelp = nIDTemplate;
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

INT_PTR CDialog::DoModal() {
    const void* bytes = FindTemplate();
    if (!bytes) return -1;
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    HWND owner = parent ? parent->m_hWnd : HWND();
    m_bModal = true;
    m_bEnded = false;
    m_nModalResult = -1;
    HWND hWnd = ::CreateDialogIndirectParamA(qw::modules::ModuleFromAddress(GetMessageMap()),
                                             static_cast<LPCDLGTEMPLATEA>(bytes), owner,
                                             &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    if (!hWnd) {
        m_bModal = false;
        return -1;
    }
    if (!m_bEnded) ::ShowWindow(hWnd, SW_SHOWNORMAL);
    RunModalLoop(&m_bEnded);
    if (::IsWindow(hWnd)) ::DestroyWindow(hWnd);
    m_bModal = false;
    return m_nModalResult;
}

void CDialog::RunModalLoop(bool* ended) {
    qw::afx::RunModalLoop(this, qw::modules::ModuleFromAddress(GetMessageMap()),
                          [ended] { return *ended; });
}

void CDialog::EndDialog(int nResult) {
    m_nModalResult = nResult;
    m_bEnded = true;
    if (m_hWnd) ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog() {
    return TRUE;
}

void CDialog::OnOK() {
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    if (!m_hWnd || pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
    return ::IsDialogMessageA(m_hWnd, pMsg);
}

BOOL CDialog::OnHelpInfo(HELPINFO*) {
    return static_cast<BOOL>(Default());
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_DRAWITEM && lParam) {
        // An owner-drawn control whose object draws itself hears it reflected.
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        CWnd* control = CWnd::FromHandlePermanent(item->hwndItem);
        if (control && control != this &&
            control->OnWndMsg(WM_REFLECT_BASE + WM_DRAWITEM, wParam, lParam, pResult)) {
            if (pResult) *pResult = TRUE;
            return TRUE;
        }
    }
    if (message == WM_NOTIFY && lParam) {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        for (const AFX_MSGMAP* map = GetMessageMap(); map;
             map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
            for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfnCall; ++e) {
                if (e->pnRegistered != &qw::afx::kNotifyEntry || e->nCode != hdr->code ||
                    hdr->idFrom < e->nID || hdr->idFrom > e->nLastID)
                    continue;
                LRESULT result = 0;
                e->pfnCall(this, reinterpret_cast<WPARAM>(&result), lParam);
                ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
                if (pResult) *pResult = result;
                return TRUE;
            }
        }
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

CWnd* CDialog::GetDlgItem(int nID) const {
    HWND item = ::GetDlgItem(m_hWnd, nID);
    return item ? CWnd::FromHandle(item) : nullptr;
}

void CDialog::SetDlgItemText(int nID, LPCSTR lpszString) {
    ::SetDlgItemTextA(m_hWnd, nID, lpszString);
}

UINT CDialog::GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const {
    return ::GetDlgItemTextA(m_hWnd, nID, lpStr, nMaxCount);
}

void CDialog::CheckDlgButton(int nIDButton, UINT nCheck) {
    ::CheckDlgButton(m_hWnd, nIDButton, nCheck);
}

UINT CDialog::IsDlgButtonChecked(int nIDButton) const {
    return ::IsDlgButtonChecked(m_hWnd, nIDButton);
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!Attach(hWnd)) return FALSE;
    auto previous = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC));
    if (previous != &AfxWndProc) {
        m_pfnSuper = previous;
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
    }
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    if (!pParent) return FALSE;
    HWND item = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    return item ? SubclassWindow(item) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    if (m_pfnSuper) {
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        m_pfnSuper = nullptr;
    }
    return Detach();
}
