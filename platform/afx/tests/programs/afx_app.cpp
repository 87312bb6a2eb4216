// A program built on the framework's entry, for the tests.
//   afx_app refuse ...     InitInstance makes its main window, then fails: exit code 3
//   afx_app serve HWND     a hidden main window of its own class "AfxAppClass",
//                          title "AfxAppWnd"; posts "AFX_APP_READY" (lParam: the
//                          window) to HWND; answers "AFX_APP_ADD" with wParam + lParam;
//                          "AFX_APP_QUIT" destroys the window: exit code 40 + wParam;
//                          "AFX_APP_DRAW" fills a pixel of a memory DC with the colour
//                          wParam and answers the pixel read back (its first drawing)
// Either way it first prints its command line and names.
#include <afxwin.h>

#include <cstdio>
#include <string>

namespace {

const UINT WM_AFX_APP_ADD = RegisterWindowMessageA("AFX_APP_ADD");
const UINT WM_AFX_APP_QUIT = RegisterWindowMessageA("AFX_APP_QUIT");
const UINT WM_AFX_APP_DRAW = RegisterWindowMessageA("AFX_APP_DRAW");

class CAppFrame : public CFrameWnd {
protected:
    afx_msg LRESULT OnAdd(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w) + l; }
    afx_msg LRESULT OnQuit(WPARAM w, LPARAM);
    afx_msg LRESULT OnDraw(WPARAM w, LPARAM) {
        CDC dc;
        CBitmap bitmap;
        if (!dc.CreateCompatibleDC(nullptr) || !bitmap.CreateBitmap(2, 2, 1, 32, nullptr))
            return -1;
        CBitmap* old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 2, 2, static_cast<COLORREF>(w));
        COLORREF pixel = dc.GetPixel(1, 1);
        dc.SelectObject(old);
        return static_cast<LRESULT>(pixel);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CAppFrame, CFrameWnd)
ON_REGISTERED_MESSAGE(WM_AFX_APP_ADD, &CAppFrame::OnAdd)
ON_REGISTERED_MESSAGE(WM_AFX_APP_QUIT, &CAppFrame::OnQuit)
ON_REGISTERED_MESSAGE(WM_AFX_APP_DRAW, &CAppFrame::OnDraw)
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
public:
    BOOL InitInstance() override;
    int ExitInstance() override {
        std::printf("exit\n");
        std::fflush(stdout);
        return exitCode_ + CWinApp::ExitInstance();
    }
    int exitCode_ = 0;
};

CTestApp theApp;

LRESULT CAppFrame::OnQuit(WPARAM w, LPARAM) {
    theApp.exitCode_ = 40 + static_cast<int>(w);
    DestroyWindow();
    return 0;
}

BOOL CTestApp::InitInstance() {
    std::printf("cmdline %s\nappname %s\nexename %s\n", m_lpCmdLine, m_pszAppName, m_pszExeName);
    std::fflush(stdout);
    std::string line = m_lpCmdLine;
    std::string verb = line.substr(0, line.find(' '));

    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.lpszClassName = "AfxAppClass";
    if (!RegisterClassA(&wc)) return FALSE;
    auto* frame = new CAppFrame;
    if (!frame->Create("AfxAppClass", "AfxAppWnd", WS_POPUP, CFrameWnd::rectDefault, nullptr,
                       nullptr, WS_EX_TOOLWINDOW))
        return FALSE;
    m_pMainWnd = frame;
    frame->ShowWindow(SW_HIDE);
    frame->UpdateWindow();

    if (verb == "serve") {
        HWND peer(static_cast<uint32_t>(std::stoul(line.substr(6), nullptr, 0)));
        PostMessageA(peer, RegisterWindowMessageA("AFX_APP_READY"), 0,
                     static_cast<LPARAM>(frame->m_hWnd.value));
        return TRUE;
    }
    exitCode_ = 3;
    return FALSE;
}

}  // namespace
