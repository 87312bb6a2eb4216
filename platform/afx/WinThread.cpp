// CWinThread: a thread's start, its message loop and its end; AfxBeginThread.
#include <afxwin.h>

#include "ThreadState.h"

namespace {

constexpr UINT kNcMouseMove = 0x00A0;
constexpr UINT kSysTimer = 0x0118;  // the caret's blink timer: not a reason to go idle

DWORD WINAPI ThreadEntry(LPVOID parameter) {
    auto* thread = static_cast<CWinThread*>(parameter);
    qw::afx::CurrentThread() = thread;
    // A thread whose InitInstance fails still gets its ExitInstance, whose
    // result is then the exit code.
    int code = thread->InitInstance() ? thread->Run() : thread->ExitInstance();
    qw::afx::CurrentThread() = nullptr;
    thread->Delete();
    return static_cast<DWORD>(code);
}

}  // namespace

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

CWinThread::CWinThread() = default;

CWinThread::~CWinThread() {
    if (m_hThread && m_hThread != GetCurrentThread()) CloseHandle(m_hThread);
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize,
                              LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    if (m_hThread) {
        SetLastError(ERROR_INVALID_PARAMETER);  // the object has its thread already
        return FALSE;
    }
    // The thread waits until its handle and id are in the object.
    DWORD id = 0;
    HANDLE thread = ::CreateThread(lpSecurityAttrs, nStackSize, &ThreadEntry, this,
                                   dwCreateFlags | CREATE_SUSPENDED, &id);
    if (!thread) return FALSE;
    m_hThread = thread;
    m_nThreadID = id;
    if (!(dwCreateFlags & CREATE_SUSPENDED)) ::ResumeThread(thread);
    return TRUE;
}

DWORD CWinThread::ResumeThread() {
    return ::ResumeThread(m_hThread);
}

CWnd* CWinThread::GetMainWnd() {
    return m_pActiveWnd != nullptr ? m_pActiveWnd : m_pMainWnd;
}

BOOL CWinThread::InitInstance() {
    return FALSE;  // a thread class says what its thread does
}

int CWinThread::Run() {
    BOOL idle = TRUE;
    LONG idleCount = 0;
    for (;;) {
        while (idle && !::PeekMessageA(&m_msgCur, HWND(), 0, 0, PM_NOREMOVE))
            if (!OnIdle(idleCount++)) idle = FALSE;
        do {
            if (!PumpMessage()) return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                idle = TRUE;
                idleCount = 0;
            }
        } while (::PeekMessageA(&m_msgCur, HWND(), 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PumpMessage() {
    // GetMessageA fails (-1) only when the thread has lost its desktop; the
    // loop ends then rather than spin.
    if (::GetMessageA(&m_msgCur, HWND(), 0, 0) <= 0) return FALSE;
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    if (!pMsg->hwnd) return FALSE;
    CWnd* main = GetMainWnd();
    // The message's window and its parents up to the main window may take it.
    HWND top = pMsg->hwnd;
    for (HWND h = pMsg->hwnd; h;) {
        top = h;
        CWnd* wnd = CWnd::FromHandlePermanent(h);
        if (wnd != nullptr && wnd->PreTranslateMessage(pMsg)) return TRUE;
        if (main != nullptr && h == main->m_hWnd) return FALSE;
        if (!(::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD)) break;
        h = ::GetParent(h);
    }
    // A window outside the main window: the main window has the last word.
    return main != nullptr && main->m_hWnd && main->m_hWnd != top &&
           main->PreTranslateMessage(pMsg);
}

BOOL CWinThread::OnIdle(LONG lCount) {
    // There is no command UI to update at count 0; at 1 the temporary window
    // objects of FromHandle go.
    if (lCount >= 1) qw::afx::FreeTemporaries();
    return lCount < 1;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == kNcMouseMove) {
        bool same = pMsg->message == m_nMsgLast && pMsg->pt.x == m_ptCursorLast.x &&
                    pMsg->pt.y == m_ptCursorLast.y;
        m_nMsgLast = pMsg->message;
        m_ptCursorLast = pMsg->pt;
        return same ? FALSE : TRUE;
    }
    return pMsg->message != WM_PAINT && pMsg->message != kSysTimer;
}

int CWinThread::ExitInstance() {
    return static_cast<int>(m_msgCur.wParam);  // WM_QUIT's, after Run
}

void CWinThread::Delete() {
    if (m_bAutoDelete) delete this;
}

CWinThread* AfxGetThread() {
    return qw::afx::CurrentThread();
}

CWnd* AfxGetMainWnd() {
    CWinThread* thread = AfxGetThread();
    return thread != nullptr ? thread->GetMainWnd() : nullptr;
}

CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    if (pThreadClass == nullptr || pThreadClass->m_pfnCreateObject == nullptr ||
        !pThreadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Thread priorities are not kept yet; a request for another one fails
    // rather than run the thread at the wrong priority.
    if (nPriority != THREAD_PRIORITY_NORMAL) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    auto* thread = static_cast<CWinThread*>(pThreadClass->CreateObject());
    if (thread == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (!thread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        thread->Delete();
        return nullptr;
    }
    if (!(dwCreateFlags & CREATE_SUSPENDED)) thread->ResumeThread();
    return thread;
}
