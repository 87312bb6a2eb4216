// CPropertyPage and CPropertySheet on the system's property sheets (PropertySheetA): each
// page's notifications become its virtual members; the sheet takes its frame when the frame
// is made and runs modal through the framework's loop.
#include <afxdlgs.h>
#include <winbase.h>

#include "ModalLoop.h"
#include "kernel/ModuleTable.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CDialog(nIDTemplate), m_psp{}, m_nIDCaption(nIDCaption) {
    m_psp.dwSize = sizeof m_psp;
    m_psp.pszTemplate = MAKEINTRESOURCE(nIDTemplate);
    m_psp.pfnDlgProc = &CPropertyPage::PageProc;
}

void CPropertyPage::Prepare(CPropertySheet* sheet) {
    m_pSheet = sheet;
    // The module that defines the page's class holds its template, else the application.
    HMODULE module = qw::modules::ModuleFromAddress(GetMessageMap());
    if (!module || !::FindResourceA(module, m_psp.pszTemplate, RT_DIALOG))
        module = AfxGetInstanceHandle();
    m_psp.hInstance = module;
    m_psp.lParam = reinterpret_cast<LPARAM>(this);
    m_psp.pfnDlgProc = &CPropertyPage::PageProc;
    if (m_nIDCaption) {
        char text[256] = {};
        ::LoadStringA(module, m_nIDCaption, text, sizeof text);
        m_strCaption = text;
        m_psp.pszTitle = m_strCaption.c_str();
        m_psp.dwFlags |= PSP_USETITLE;
    }
}

INT_PTR CALLBACK CPropertyPage::PageProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    auto* page =
        reinterpret_cast<CPropertyPage*>(reinterpret_cast<PROPSHEETPAGEA*>(lParam)->lParam);
    if (!page) return TRUE;
    page->AttachDialog(hWnd);
    return page->OnInitDialog();
}

BOOL CPropertyPage::OnSetActive() {
    return TRUE;
}
BOOL CPropertyPage::OnKillActive() {
    return TRUE;
}
BOOL CPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}
void CPropertyPage::OnReset() {
    OnCancel();
}
BOOL CPropertyPage::OnQueryCancel() {
    return TRUE;
}
LRESULT CPropertyPage::OnWizardBack() {
    return 0;
}
LRESULT CPropertyPage::OnWizardNext() {
    return 0;
}
BOOL CPropertyPage::OnWizardFinish() {
    return TRUE;
}
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}

void CPropertyPage::SetModified(BOOL bChanged) {
    ::SendMessageA(::GetParent(m_hWnd), bChanged ? PSM_CHANGED : PSM_UNCHANGED,
                   static_cast<WPARAM>(static_cast<uint32_t>(m_hWnd)), 0);
}

BOOL CPropertyPage::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_NOTIFY && lParam &&
        reinterpret_cast<NMHDR*>(lParam)->hwndFrom == ::GetParent(m_hWnd)) {
        auto* n = reinterpret_cast<PSHNOTIFY*>(lParam);
        LRESULT result = 0;
        bool known = true;
        switch (n->hdr.code) {
            case PSN_SETACTIVE:
                result = OnSetActive() ? 0 : -1;
                break;
            case PSN_KILLACTIVE:
                result = OnKillActive() ? FALSE : TRUE;
                break;
            case PSN_APPLY: {
                bool applied = OnApply();
                result = applied ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
                if (m_pSheet && n->lParam) m_pSheet->m_bOk = applied;
                break;
            }
            case PSN_RESET:
                OnReset();
                if (m_pSheet) m_pSheet->m_bCancelled = true;
                break;
            case PSN_QUERYCANCEL:
                result = OnQueryCancel() ? FALSE : TRUE;
                break;
            case PSN_WIZBACK:
                result = OnWizardBack();
                break;
            case PSN_WIZNEXT:
                result = OnWizardNext();
                break;
            case PSN_WIZFINISH: {
                bool finished = OnWizardFinish();
                result = finished ? FALSE : TRUE;
                if (m_pSheet && finished) m_pSheet->m_bFinished = true;
                break;
            }
            default:
                known = false;
        }
        if (known) {
            ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
            if (pResult) *pResult = result;
            return TRUE;
        }
    }
    return CDialog::OnWndMsg(message, wParam, lParam, pResult);
}

namespace {
thread_local CPropertySheet* sheetBeingMade = nullptr;
}

CPropertySheet::CPropertySheet() : m_psh{} {
    m_psh.dwSize = sizeof m_psh;
}

CPropertySheet::CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet() {
    m_strCaption = pszCaption ? pszCaption : "";
    m_pParentWnd = pParentWnd;
    m_psh.nStartPage = iSelectPage;
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
    if (!pPage) return;
    m_pages.push_back(pPage);
    if (m_hWnd) {
        pPage->Prepare(this);
        ::SendMessageA(m_hWnd, PSM_ADDPAGE, 0,
                       reinterpret_cast<LPARAM>(CreatePropertySheetPageA(&pPage->m_psp)));
    }
}

void CPropertySheet::SetTitle(LPCSTR lpszText) {
    m_strCaption = lpszText ? lpszText : "";
    if (m_hWnd) ::SendMessageA(m_hWnd, PSM_SETTITLEA, 0, reinterpret_cast<LPARAM>(lpszText));
}

int CALLBACK CPropertySheet::SheetCallback(HWND hWnd, UINT message, LPARAM) {
    if (message == PSCB_INITIALIZED && sheetBeingMade) {
        sheetBeingMade->SubclassWindow(hWnd);
        sheetBeingMade = nullptr;
    }
    return 0;
}

HWND CPropertySheet::Make(bool modeless) {
    std::vector<HPROPSHEETPAGE> handles;
    for (CPropertyPage* page : m_pages) {
        page->Prepare(this);
        handles.push_back(CreatePropertySheetPageA(&page->m_psp));
    }
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    PROPSHEETHEADERA header = m_psh;
    header.dwFlags = (m_psh.dwFlags & ~PSH_PROPSHEETPAGE) | PSH_MODELESS | PSH_USECALLBACK;
    header.hwndParent = parent ? parent->m_hWnd : HWND();
    header.hInstance = AfxGetInstanceHandle();
    header.pszCaption = m_strCaption.c_str();
    header.nPages = static_cast<UINT>(handles.size());
    header.phpage = handles.data();
    header.pfnCallback = &CPropertySheet::SheetCallback;
    m_bOk = m_bFinished = m_bCancelled = false;
    sheetBeingMade = this;
    INT_PTR made = PropertySheetA(&header);
    sheetBeingMade = nullptr;
    if (made == -1 || made == 0) return HWND();
    return HWND(static_cast<uint32_t>(made));
}

INT_PTR CPropertySheet::DoModal() {
    HWND frame = Make(false);
    if (!frame) return -1;
    qw::afx::RunModalLoop(this, qw::modules::ModuleFromAddress(GetMessageMap()),
                          [frame] { return !::SendMessageA(frame, PSM_GETCURRENTPAGEHWND, 0, 0); });
    if (::IsWindow(frame)) ::DestroyWindow(frame);
    if (m_psh.dwFlags & (PSH_WIZARD | PSH_WIZARD97)) return m_bFinished ? ID_WIZFINISH : IDCANCEL;
    return m_bOk && !m_bCancelled ? IDOK : IDCANCEL;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd) {
    if (pParentWnd) m_pParentWnd = pParentWnd;
    return Make(true) ? TRUE : FALSE;
}

void CPropertySheet::SetWizardButtons(DWORD dwFlags) {
    ::SendMessageA(m_hWnd, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(dwFlags));
}

BOOL CPropertySheet::SetActivePage(int nPage) {
    return static_cast<BOOL>(::SendMessageA(m_hWnd, PSM_SETCURSEL, static_cast<WPARAM>(nPage), 0));
}

CPropertyPage* CPropertySheet::GetActivePage() const {
    HWND page = HWND(static_cast<uint32_t>(::SendMessageA(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0)));
    if (!page) return nullptr;
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd == page) return p;
    return nullptr;
}

int CPropertySheet::GetActiveIndex() const {
    CPropertyPage* active = GetActivePage();
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i] == active) return static_cast<int>(i);
    return -1;
}

BOOL CPropertySheet::PressButton(int nButton) {
    return static_cast<BOOL>(
        ::SendMessageA(m_hWnd, PSM_PRESSBUTTON, static_cast<WPARAM>(nButton), 0));
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
    if (!m_hWnd || pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
    return static_cast<BOOL>(
        ::SendMessageA(m_hWnd, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(pMsg)));
}
