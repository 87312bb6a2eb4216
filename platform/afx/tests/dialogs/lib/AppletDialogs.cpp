// A library with an application object of its own and a dialog from its own resources
// (AppletDialogs.rc), as a control-panel applet is.
#include <afxwin.h>

#define IDD_APPLET 400

namespace {

class CAppletApp : public CWinApp {
public:
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_KEYDOWN) ++keys;
        return CWinApp::PreTranslateMessage(pMsg);
    }
    int keys = 0;
};
CAppletApp theApplet;

class CAppletDlg : public CDialog {
public:
    CAppletDlg() : CDialog(IDD_APPLET) {}

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CAppletDlg, CDialog)
END_MESSAGE_MAP()

}  // namespace

DECLSPEC_EXPORT INT_PTR RunAppletDialog() {
    CAppletDlg dlg;
    return dlg.DoModal();
}

DECLSPEC_EXPORT int AppletKeysSeen() {
    return theApplet.keys;
}
