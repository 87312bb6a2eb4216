// Dialogs and the standard controls' objects: CDialog (modal and modeless, from a template
// of the module that defines the dialog's class), and thin wrappers that send a control its
// messages (CButton, CStatic, CEdit, CComboBox, CListBox). Included by afxwin.h.
#pragma once

#include <prsht.h>
#include <winuser.h>

// The combo box and list box messages the wrappers send (the user layer's values).
#ifndef CB_ADDSTRING
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_ADDSTRING 0x0143
#define CB_RESETCONTENT 0x014B
#define CB_SETCURSEL 0x014E
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CBN_SELCHANGE 1
#endif
#ifndef LB_ADDSTRING
#define LB_ADDSTRING 0x0180
#define LB_RESETCONTENT 0x0184
#define LB_SETCURSEL 0x0186
#define LB_GETCURSEL 0x0188
#define LB_GETCOUNT 0x018B
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LBN_SELCHANGE 1
#endif

#ifndef WM_KEYFIRST
#define WM_KEYFIRST 0x0100
#define WM_KEYLAST 0x0109
#endif
// A parent's notification sent back to the control's own object (message reflection).
#define WM_REFLECT_BASE 0xBC00

namespace qw::afx {
// ON_WM_DRAWITEM_REFLECT's handler: void DrawItem(LPDRAWITEMSTRUCT).
struct ReflectDrawItemCall {
    using Handler = void(LPDRAWITEMSTRUCT);
    template <class T, class M>
    static LRESULT Call(T* t, M pfn, WPARAM, LPARAM l) {
        (t->*pfn)(reinterpret_cast<LPDRAWITEMSTRUCT>(l));
        return TRUE;
    }
};
// ON_WM_HELPINFO's handler: BOOL OnHelpInfo(HELPINFO*).
struct HelpInfoCall {
    using Handler = BOOL(HELPINFO*);
    template <class T, class M>
    static LRESULT Call(T* t, M pfn, WPARAM, LPARAM l) {
        return (t->*pfn)(reinterpret_cast<HELPINFO*>(l));
    }
};
// Marks ON_NOTIFY's entries: as a registered message that holds no number, so that only a
// dialog's own search by code and id finds them.
inline constexpr UINT kNotifyEntry = 0;
// ON_NOTIFY's handler: void (NMHDR*, LRESULT*); the result starts at 0.
struct NotifyCall {
    using Handler = void(NMHDR*, LRESULT*);
    template <class T, class M>
    static LRESULT Call(T* t, M pfn, WPARAM w, LPARAM l) {
        (t->*pfn)(reinterpret_cast<NMHDR*>(l), reinterpret_cast<LRESULT*>(w));
        return 0;
    }
};
}  // namespace qw::afx

// A control's notification with code `code` from control `id`: void OnSomething().
#define ON_CONTROL(code, id, memberFxn) \
    {WM_COMMAND,                        \
     static_cast<UINT>(code),           \
     static_cast<UINT>(id),             \
     static_cast<UINT>(id),             \
     nullptr,                           \
     &::qw::afx::Dispatch<ThisClass, ::qw::afx::VoidCall, memberFxn>},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
// WM_NOTIFY with code `code` from control `id` (dialogs and pages look for these).
#define ON_NOTIFY(code, id, memberFxn) \
    {WM_NOTIFY,                        \
     static_cast<UINT>(code),          \
     static_cast<UINT>(id),            \
     static_cast<UINT>(id),            \
     &::qw::afx::kNotifyEntry,         \
     &::qw::afx::Dispatch<ThisClass, ::qw::afx::NotifyCall, memberFxn>},

#define ON_WM_HELPINFO() QW_ON_MESSAGE_KIND(WM_HELP, HelpInfoCall, &ThisClass::OnHelpInfo)

// An owner-drawn control's object draws it: its parent dialog hands it the WM_DRAWITEM.
#define ON_WM_DRAWITEM_REFLECT() \
    QW_ON_MESSAGE_KIND(WM_REFLECT_BASE + WM_DRAWITEM, ReflectDrawItemCall, &ThisClass::DrawItem)

// A dialog box: DoModal runs the framework's modal loop (the application of the dialog's
// module, then the windows from the message's up, see each message first), Create makes
// it modeless. Its template is found in the module that defines the dialog's class, else
// in the application's.
class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = NULL);

    virtual INT_PTR DoModal();  // EndDialog's result; -1 when the dialog cannot be made
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    virtual BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();                   // TRUE: the dialog manager sets the focus
    virtual void OnOK();                           // EndDialog(IDOK)
    virtual void OnCancel();                       // EndDialog(IDCANCEL)
    BOOL PreTranslateMessage(MSG* pMsg) override;  // the dialog manager's keyboard
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);  // F1 and the caption's "?": Default()
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    CWnd* GetDlgItem(int nID) const;
    void SetDlgItemText(int nID, LPCSTR lpszString);
    UINT GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const;
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;

    // The dialog procedure of the framework's dialogs and pages: attaches the object given
    // at WM_INITDIALOG and calls OnInitDialog.
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // The template's bytes; null with the last error when neither module has it.
    const void* FindTemplate() const;
    // The framework's modal loop over this window until `ended` says so.
    void RunModalLoop(bool* ended);
    // The window's first message through the framework: the object takes the window.
    void AttachDialog(HWND hWnd);

    LPCSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;
    bool m_bModal = false;
    bool m_bEnded = false;
    int m_nModalResult = -1;

    DECLARE_MESSAGE_MAP()
};

// Controls: objects attached to a dialog's control (SubclassDlgItem, Attach) that send it
// their messages.
class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    int GetCheck() const { return static_cast<int>(Send(BM_GETCHECK)); }
    void SetCheck(int nCheck) { Send(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
    UINT GetState() const { return static_cast<UINT>(Send(BM_GETSTATE)); }
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) { Send(BM_SETSTYLE, nStyle, bRedraw); }
    void Click() { Send(BM_CLICK); }

private:
    LRESULT Send(UINT m, WPARAM w = 0, LPARAM l = 0) const {
        return ::SendMessageA(m_hWnd, m, w, l);
    }
};

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    HICON SetIcon(HICON hIcon) {
        return HICON(static_cast<uint32_t>(::SendMessageA(
            m_hWnd, STM_SETICON, static_cast<WPARAM>(static_cast<uint32_t>(hIcon)), 0)));
    }
    HICON GetIcon() const {
        return HICON(static_cast<uint32_t>(::SendMessageA(m_hWnd, STM_GETICON, 0, 0)));
    }
};

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    void SetLimitText(UINT nMax) { ::SendMessageA(m_hWnd, EM_SETLIMITTEXT, nMax, 0); }
    UINT GetLimitText() const {
        return static_cast<UINT>(::SendMessageA(m_hWnd, EM_GETLIMITTEXT, 0, 0));
    }
    void SetSel(int nStart, int nEnd) {
        ::SendMessageA(m_hWnd, EM_SETSEL, static_cast<WPARAM>(nStart), nEnd);
    }
    BOOL SetReadOnly(BOOL bReadOnly = TRUE) {
        return static_cast<BOOL>(::SendMessageA(m_hWnd, EM_SETREADONLY, bReadOnly, 0));
    }
};

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    int AddString(LPCSTR s) { return Int(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s)); }
    void ResetContent() { Int(CB_RESETCONTENT); }
    int GetCount() const { return Int(CB_GETCOUNT); }
    int GetCurSel() const { return Int(CB_GETCURSEL); }
    int SetCurSel(int n) { return Int(CB_SETCURSEL, static_cast<WPARAM>(n)); }
    DWORD_PTR GetItemData(int n) const {
        return static_cast<DWORD_PTR>(
            ::SendMessageA(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(n), 0));
    }
    int SetItemData(int n, DWORD_PTR d) {
        return Int(CB_SETITEMDATA, static_cast<WPARAM>(n), static_cast<LPARAM>(d));
    }

private:
    int Int(UINT m, WPARAM w = 0, LPARAM l = 0) const {
        return static_cast<int>(::SendMessageA(m_hWnd, m, w, l));
    }
};

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    int AddString(LPCSTR s) { return Int(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s)); }
    void ResetContent() { Int(LB_RESETCONTENT); }
    int GetCount() const { return Int(LB_GETCOUNT); }
    int GetCurSel() const { return Int(LB_GETCURSEL); }
    int SetCurSel(int n) { return Int(LB_SETCURSEL, static_cast<WPARAM>(n)); }
    DWORD_PTR GetItemData(int n) const {
        return static_cast<DWORD_PTR>(
            ::SendMessageA(m_hWnd, LB_GETITEMDATA, static_cast<WPARAM>(n), 0));
    }
    int SetItemData(int n, DWORD_PTR d) {
        return Int(LB_SETITEMDATA, static_cast<WPARAM>(n), static_cast<LPARAM>(d));
    }

private:
    int Int(UINT m, WPARAM w = 0, LPARAM l = 0) const {
        return static_cast<int>(::SendMessageA(m_hWnd, m, w, l));
    }
};
