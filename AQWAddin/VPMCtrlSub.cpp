#include "VPMCtrlSub.h"

#include "AQWMessages.h"
#include "AQWTrace.h"

BOOL CVPMCtrlMessenger::Send(WPARAM wCommand, LPARAM lParam, LRESULT* plResult) {
    // The window is kept from the first use, but a resident manager that was started again
    // has another one: a window that is gone is looked up afresh.
    if (m_hWnd && !IsWindow(m_hWnd)) m_hWnd = HWND{};
    if (!m_hWnd) {
        m_hWnd = FindWindowW(u"AQWMainClass", nullptr);
        if (!m_hWnd) {
            AQW_TRACE(AQW_TRACE_LEVEL_OS);
            return FALSE;
        }
    }
    if (m_uMessage == 0) {
        m_uMessage = RegisterWindowMessageA(AQW_MSG_PROFILE_MANAGER);
        if (m_uMessage == 0) {
            AQW_TRACE(AQW_TRACE_LEVEL_OS);
            return FALSE;
        }
    }
    *plResult = SendMessageW(m_hWnd, m_uMessage, wCommand, lParam);
    return TRUE;
}
