// The application framework: application and thread objects with their message
// loops, window objects whose messages go to handler members through message
// maps, and frame windows.
#pragma once

#include <windows.h>
#include <winuser.h>

#include <string>

#include "afx.h"
#include "afxgdi_.h"
#include "afxmenu_.h"
#include "afxmsg_.h"
#include "atltypes.h"

#ifndef THREAD_PRIORITY_NORMAL
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_IDLE (-15)
#endif

class CWnd;
class CWinThread;
class CWinApp;
struct CCreateContext;  // documents and views are not part of this framework

struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;  // the object whose map handles the command
};

// An object that has a message map.
class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // Routes a command through this object's map. With pHandlerInfo it only
    // tells who would handle it.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

protected:
    // The entry for `message` in this object's maps, most derived first, or null.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;

    DECLARE_MESSAGE_MAP()
};

// A thread with a message loop: InitInstance, then Run (the loop), then
// ExitInstance, whose result is the thread's exit code.
class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    ~CWinThread() override;

    // Starts the thread; with CREATE_SUSPENDED it waits for ResumeThread.
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0,
                      LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);
    DWORD ResumeThread();  // the previous suspend count, (DWORD)-1 on failure
    operator HANDLE() const { return m_hThread; }

    virtual CWnd* GetMainWnd();
    virtual BOOL InitInstance();
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage();
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL IsIdleMessage(MSG* pMsg);
    virtual int ExitInstance();
    virtual void Delete();  // deletes the object when m_bAutoDelete

    CWnd* m_pMainWnd = nullptr;  // its destruction ends the thread's message loop
    CWnd* m_pActiveWnd = nullptr;
    BOOL m_bAutoDelete = TRUE;  // delete the object when the thread ends
    HANDLE m_hThread;
    DWORD m_nThreadID = 0;
    MSG m_msgCur{};  // the message being handled; WM_QUIT's after Run ends

private:
    POINT m_ptCursorLast{};
    UINT m_nMsgLast = 0;
};

// The application: the program's one CWinApp object (`CMyApp theApp;`), run
// on the main thread by AfxWinMain.
class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCSTR lpszAppName = NULL);
    ~CWinApp() override;

    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    int Run() override;  // ends when WM_QUIT arrives; ExitInstance's result
    int ExitInstance() override;

    LPCSTR m_pszAppName = nullptr;  // given to the constructor, else the program's name
    LPCSTR m_pszExeName = nullptr;  // the program's file name without its extension
    HINSTANCE m_hInstance;
    HINSTANCE m_hPrevInstance;
    LPSTR m_lpCmdLine = nullptr;  // the command line after the program's name
    int m_nCmdShow = SW_SHOWDEFAULT;

private:
    friend BOOL AfxWinInit(HINSTANCE, HINSTANCE, LPSTR, int);
    std::string appName_, exeName_, cmdLine_;
};

// A window object: m_hWnd's messages go to WindowProc, which looks for a handler
// in the message maps and leaves the rest to the window's default procedure.
class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd();
    ~CWnd() override;  // destroys a window still attached to the object

    HWND m_hWnd;
    operator HWND() const { return m_hWnd; }
    // Unlike the Windows framework's, needs an object: call it on a valid pointer.
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The object of a window made by this thread through the framework, or null.
    static CWnd* FromHandlePermanent(HWND hWnd);
    // That object, or a temporary one for any other window (freed at idle time).
    static CWnd* FromHandle(HWND hWnd);
    BOOL Attach(HWND hWndNew);
    HWND Detach();
    // Takes an existing window: attached, its messages through the framework first.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID,
                        CCreateContext* pContext = NULL);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName,
                          DWORD dwStyle, int x, int y, int nWidth, int nHeight, HWND hWndParent,
                          HMENU nIDorHMenu, LPVOID lpParam = NULL);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName,
                          DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                          LPVOID lpParam = NULL);
    virtual BOOL DestroyWindow();  // a frame is deleted by it
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse,
                      void(CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD));
    BOOL KillTimer(UINT_PTR nIDEvent);
    BOOL ShowWindow(int nCmdShow);
    void UpdateWindow();
    BOOL IsWindowVisible() const;
    int GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const;
    int GetWindowTextLength() const;
    void SetWindowText(LPCSTR lpszString);
    CWnd* GetParent() const;

    // Painting: the window's DCs (objects of this thread, released by ReleaseDC) and
    // what waits to be painted.
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* pDC);
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;

    // The message being handled, for the default procedure and GetCurrentMessage.
    static const MSG* GetCurrentMessage();
    LRESULT Default();  // the current message to the default procedure
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual void PostNcDestroy();  // after the window is gone; frames delete themselves

protected:
    // Handlers: each passes the message to the default procedure.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();  // ends the message loop when the thread's main window goes
    afx_msg void OnClose();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnQueryEndSession();
    afx_msg void OnEndSession(BOOL bEnding);
    afx_msg UINT OnPowerBroadcast(UINT nPowerEvent, UINT nEventData);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);  // pt on the screen
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnSysColorChange();
    afx_msg LRESULT OnThemeChanged();

    WNDPROC m_pfnSuper = nullptr;  // the procedure the framework's took over, if any

private:
    // Attaches CreateEx's object to its window before the window's first message.
    static LRESULT CALLBACK CreationHook(int nCode, WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

// A scroll bar or a control that scrolls (a trackbar), as OnHScroll/OnVScroll see it.
class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
};

// A top-level window; heap objects that delete themselves when their window goes.
class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    static const RECT rectDefault;  // the system chooses place and size

    CFrameWnd();

    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName,
                        DWORD dwStyle = WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                        CWnd* pParentWnd = NULL, LPCSTR lpszMenuName = NULL, DWORD dwExStyle = 0,
                        CCreateContext* pContext = NULL);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Commands go to the frame, then to the application object.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    void PostNcDestroy() override;
    afx_msg void OnClose();

    DECLARE_MESSAGE_MAP()
};

#include "afxdlg_.h"

// Threads and the application.
CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL,
                           UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);
CWinThread* AfxGetThread();  // the calling thread's object (the application's on the main thread)
CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();  // the calling thread's main window
HINSTANCE AfxGetInstanceHandle();

// The program's start: the application's InitInstance, then Run; the result is
// the process's exit code. If InitInstance fails, ExitInstance's result is.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

// Windows.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
