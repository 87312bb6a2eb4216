// CWinApp: the process's application object.
#include <afxwin.h>

#include <algorithm>
#include <vector>

#include "ThreadState.h"
#include "kernel/ModuleTable.h"

namespace {

CWinApp* g_app = nullptr;
// Every application object, the program's and those of its libraries.
std::vector<CWinApp*>& AllApps() {
    static std::vector<CWinApp*> apps;
    return apps;
}

bool InProgram(const void* object) {
    return qw::modules::ModuleFromAddress(object) == GetModuleHandleA(nullptr);
}

}  // namespace

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

CWinApp::CWinApp(LPCSTR lpszAppName) {
    if (lpszAppName != nullptr) {
        appName_ = lpszAppName;
        m_pszAppName = appName_.c_str();
    }
    // Libraries that carry an application object of their own are constructed
    // before the program; the program's object is the process's application.
    AllApps().push_back(this);
    if (g_app == nullptr || (InProgram(this) && !InProgram(g_app))) {
        g_app = this;
        qw::afx::CurrentThread() = this;
        m_hThread = GetCurrentThread();
        m_nThreadID = qw::afx::CurrentThreadId();
    }
}

CWinApp::~CWinApp() {
    std::erase(AllApps(), this);
    if (g_app == this) g_app = nullptr;
    if (qw::afx::CurrentThread() == this) qw::afx::CurrentThread() = nullptr;
}

BOOL CWinApp::InitApplication() {
    return TRUE;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::Run() {
    // An application without a main window would wait for ever: it ends.
    if (m_pMainWnd == nullptr) ::PostQuitMessage(0);
    return CWinThread::Run();
}

int CWinApp::ExitInstance() {
    return CWinThread::ExitInstance();
}

CWinApp* qw::afx::ApplicationOfModule(HMODULE module) {
    for (CWinApp* app : AllApps())
        if (qw::modules::ModuleFromAddress(app) == module) return app;
    return nullptr;
}

CWinApp* AfxGetApp() {
    return g_app;
}

HINSTANCE AfxGetInstanceHandle() {
    if (g_app != nullptr && g_app->m_hInstance) return g_app->m_hInstance;
    return GetModuleHandleA(nullptr);
}
