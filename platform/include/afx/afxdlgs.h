// Property sheets and wizards in the framework: CPropertyPage (a page's notifications as
// virtual members) and CPropertySheet (its pages, modal through the framework's loop or
// modeless, also as a wizard).
#pragma once

#include <prsht.h>

#include <string>
#include <vector>

#include "afxwin.h"

class CPropertySheet;

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    // The page's template in the module that defines its class; nIDCaption, a string there,
    // its title instead of the template's caption.
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);

    PROPSHEETPAGEA m_psp;  // filled in when the page is given to its sheet

    virtual BOOL OnSetActive();      // FALSE: the page is passed over
    virtual BOOL OnKillActive();     // FALSE: the page is not left
    virtual BOOL OnApply();          // OnOK(); FALSE keeps the sheet on the page
    virtual void OnReset();          // OnCancel()
    virtual BOOL OnQueryCancel();    // FALSE: Cancel is refused
    virtual LRESULT OnWizardBack();  // 0: the page before; -1: stay; a template id: go there
    virtual LRESULT OnWizardNext();  // 0: the page after; -1: stay; a template id: go there
    virtual BOOL OnWizardFinish();   // FALSE: the wizard does not finish
    void OnOK() override;            // a page's OK and Cancel end nothing
    void OnCancel() override;
    void SetModified(BOOL bChanged = TRUE);  // PSM_CHANGED / PSM_UNCHANGED to the sheet

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    static INT_PTR CALLBACK PageProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    friend class CPropertySheet;
    void Prepare(CPropertySheet* sheet);
    CPropertySheet* m_pSheet = nullptr;
    UINT m_nIDCaption = 0;
    std::string m_strCaption;
};

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);

    PROPSHEETHEADERA m_psh;

    void AddPage(CPropertyPage* pPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const { return m_pages.at(static_cast<size_t>(nPage)); }
    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
    void SetTitle(LPCSTR lpszText);

    // IDOK or IDCANCEL; a wizard ID_WIZFINISH or IDCANCEL; -1 when the sheet cannot be made.
    virtual INT_PTR DoModal();
    // A modeless sheet; its owner's loop calls PreTranslateMessage, and the caller destroys
    // it once GetActivePage() is null.
    virtual BOOL Create(CWnd* pParentWnd = NULL);

    void SetWizardButtons(DWORD dwFlags);
    BOOL SetActivePage(int nPage);
    CPropertyPage* GetActivePage() const;  // null once the sheet ended
    int GetActiveIndex() const;
    BOOL PressButton(int nButton);
    BOOL PreTranslateMessage(MSG* pMsg) override;  // PSM_ISDIALOGMESSAGE

private:
    friend class CPropertyPage;
    HWND Make(bool modeless);
    static int CALLBACK SheetCallback(HWND hWnd, UINT message, LPARAM lParam);

    std::vector<CPropertyPage*> m_pages;
    std::string m_strCaption;
    CWnd* m_pParentWnd = nullptr;
    bool m_bOk = false;        // an OK went through
    bool m_bFinished = false;  // a wizard finished
    bool m_bCancelled = false;
};
