// The program's start and end: AfxWinInit and AfxWinMain.
#include <afxwin.h>

#include <cstdio>

#include "ThreadState.h"

BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return TRUE;
    app->m_hInstance = hInstance;
    app->m_hPrevInstance = hPrevInstance;
    app->cmdLine_ = lpCmdLine != nullptr ? lpCmdLine : "";
    app->m_lpCmdLine = app->cmdLine_.data();
    app->m_nCmdShow = nCmdShow;

    // The names come from the program's file: "Program.exe" is "Program".
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(hInstance, path, sizeof path);
    std::string file(path, n < sizeof path ? n : 0);
    file = file.substr(file.find_last_of("\\/") + 1);
    size_t dot = file.rfind('.');
    app->exeName_ = dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
    app->m_pszExeName = app->exeName_.c_str();
    if (app->m_pszAppName == nullptr) {
        app->appName_ = app->exeName_;
        app->m_pszAppName = app->appName_.c_str();
    }
    qw::afx::CurrentThread() = app;
    app->m_hThread = GetCurrentThread();
    app->m_nThreadID = qw::afx::CurrentThreadId();
    return TRUE;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) {
        std::fputs("the program has no application object\n", stderr);
        return -1;
    }
    if (!AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow) || !app->InitApplication())
        return -1;
    if (!app->InitInstance()) {
        // A main window made before the failure goes first; the exit code is
        // ExitInstance's.
        if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}
