// The applet's own message dialogs in place of the system message box: CMessageDlg
// (template 217, OK) and CConfirmDlg (template 218, OK and Cancel). Each lays itself
// out for its text: the text static takes the text's size in the owner's font and the
// dialog grows or shrinks with it, never below its template height.
#pragma once

#include <wintypes.h>

#include <string>

class CMessageDlg {
public:
    explicit CMessageDlg(HWND hOwner, std::string text = {});
    void SetText(std::string text) { m_Text = std::move(text); }
    INT_PTR DoModal();  // IDOK, or IDCANCEL for the confirmation

protected:
    CMessageDlg(HWND hOwner, std::string text, int templateId, int textId);

private:
    static INT_PTR CALLBACK DialogProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void Layout(HWND hDlg);

    HWND m_hOwner;
    std::string m_Text;
    int m_iTemplate;
    int m_iTextId;
};

class CConfirmDlg : public CMessageDlg {
public:
    explicit CConfirmDlg(HWND hOwner, std::string text = {});
};
