// The program's start: refuse unsupported systems, a missing shared-components key
// and a second copy with a message; otherwise make the hidden main window, whose
// creation decides whether the program stays.
#include "AQWMain.h"

#include <imm.h>
#include <qwsubsystem.h>

#include <cstring>

#include "AQWMessages.h"
#include "AQWTrace.h"
#include "MainFrm.h"
#include "Qualify.h"
#include "resource.h"

QW_SUBSYSTEM_WINDOWS;

CAQWMainApp theApp;

namespace {

void ShowRefusal(UINT uText) {
    char text[512] = {}, caption[256] = {};
    HINSTANCE module = AfxGetInstanceHandle();
    if (!LoadStringA(module, uText, text, sizeof text) ||
        !LoadStringA(module, IDS_CAPTION, caption, sizeof caption))
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
    MessageBoxA(HWND(), text, caption, MB_ICONERROR);
}

}  // namespace

CAQWMainApp::CAQWMainApp() : CWinApp(nullptr) {}

BOOL CAQWMainApp::InitInstance() {
    if (ImmIsIME(GetKeyboardLayout(0)) && !ImmDisableIME(static_cast<DWORD>(-1)))
        AQW_TRACE(AQW_TRACE_LEVEL_OS);

    auto* frame = new CMainFrame;
    if (UINT uRefusal = QualifySystem()) {
        ShowRefusal(uRefusal);
        delete frame;
        return FALSE;
    }
    if (m_lpCmdLine != nullptr && std::strstr(m_lpCmdLine, "/S") != nullptr)
        frame->SetWaitForScheme(1);

    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.lpszClassName = AQW_MAIN_CLASS;
    wc.hIcon = LoadIconA(wc.hInstance, MAKEINTRESOURCE(IDR_MAINFRAME));
    wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
    if (!wc.hIcon || !wc.hCursor) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    if (!RegisterClassA(&wc)) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        delete frame;
        return FALSE;
    }
    // A failed creation (the machine state or the help file) deletes the frame.
    if (!frame->Create(AQW_MAIN_CLASS, AQW_MAIN_TITLE, WS_POPUP, CFrameWnd::rectDefault, nullptr,
                       nullptr, WS_EX_TOOLWINDOW))
        return FALSE;
    m_pMainWnd = frame;
    frame->ShowWindow(SW_HIDE);
    frame->UpdateWindow();
    return TRUE;
}
