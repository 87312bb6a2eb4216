// The resident manager's hidden main window: every event the program reacts to
// arrives here as a message on its one thread — power broadcasts, session changes,
// timers and the registered messages of the other deliverables and outside programs.
#pragma once

#include <afxwin.h>

#include <memory>

#include "APwrReg.h"
#include "Addin.h"
#include "AppAssoc.h"
#include "HotKeyDlg.h"
#include "Policy.h"
#include "TrayIcon.h"

// Timers of the main window.
#define TIMER_SESSION_RETRY 2  // the session registration, 1000 ms

// The command that toggles hibernation.
#define ID_HIBERNATION_TOGGLE 32780

class CMainFrame : public CFrameWnd {
public:
    CMainFrame();  // opens the store and registers the messages
    ~CMainFrame() override;

    // "/S": the product's scheme may still be on its way; wait for it at start.
    void SetWaitForScheme(DWORD ulWait) { m_Policy.m_ulWaitForScheme = ulWait; }

    // The registered messages, numbered when the first window object is built.
    static UINT WM_AQW_PWR_STATUS_REQUEST;
    static UINT WM_AQW_PWR_STATUS;
    static UINT WM_AQW_HOLD_TIME;
    static UINT WM_AQW_PROFILE_CHANGE;
    static UINT WM_AQW_ALARM_TASK;
    static UINT WM_ARVENTO_SCHEME;
    static UINT WM_AQW_HIBERNATE;
    static UINT WM_AQW_PROFILE_MANAGER;
    static UINT WM_PEAK_SHIFT;
    static UINT WM_TASKBAR_CREATED;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnEndSession(BOOL bEnding);
    afx_msg UINT OnPowerBroadcast(UINT nPowerEvent, UINT nEventData);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnSessionChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPwrStatusRequest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnProfileChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAlarmTask(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnArventoScheme(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHibernate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnProfileManager(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPeakShift(WPARAM wParam, LPARAM lParam);
    afx_msg void OnHibernationToggle();
    afx_msg LRESULT OnTrayCallback(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHotKey(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTaskbarCreated(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnAppletBasic();
    afx_msg void OnAppletActions();
    afx_msg void OnHelpFile();
    afx_msg void OnAbout();
    afx_msg void OnProfileCommand(UINT nID);

    DECLARE_MESSAGE_MAP()

private:
    // The power status read again; a changed source brings its standard profile.
    void PowerState(bool bFull);
    // WM_AQW_PWR_STATUS and WM_AQW_HOLD_TIME to the applet's window, if one is known.
    void PostStatus();
    void RegisterSession();
    void ShutDown();
    // Whether the store has a profile with this number (traced when not).
    bool ProfileExists(USHORT usProfileID);
    bool AutoChangeOn();
    // The tray set-up read again: the icon made, refreshed or removed as it says.
    void UpdateTray();
    void RefreshTray();
    void DeleteTray();
    void CreateHotKey();
    void DeleteHotKey();
    // The applet on one of its pages, through the Control Panel.
    void OpenApplet(int nPage);
    // The application link the application object owns.
    CAppAssoc& AppLink();
    bool LinkAllowed();  // no peak shift and no profile manager

    BOOL m_bPowerEvents = TRUE;  // off while the console session is disconnected
    BOOL m_bSuspendQuery = FALSE;
    BOOL m_bShutDown = FALSE;  // the shut-down sequence ran
    CPolicy m_Policy;
    UINT_PTR m_nSessionTimer = 0;
    CAddinLink m_AddinLink;
    CRegistry m_Registry;
    HMODULE m_hSessionLibrary{};
    std::unique_ptr<CTrayIcon> m_pTrayIcon;
    std::unique_ptr<CHotKeyDlg> m_pHotKeyDlg;
};
