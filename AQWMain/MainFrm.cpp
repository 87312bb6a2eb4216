// The main window's handlers. Every failing call is traced and the handler goes on;
// messages from other programs are checked first, and a bad one changes nothing.
// Notices to the profile manager trace their own failures; one that finds no profile
// manager is no failure.
#include "MainFrm.h"

#include <errhandlingapi.h>
#include <fileapi.h>
#include <libloaderapi.h>
#include <processenv.h>
#include <processthreadsapi.h>
#include <shellapi.h>
#include <synchapi.h>
#include <sysinfoapi.h>
#include <winerror.h>
#include <wtsapi32.h>

#include <cstdio>
#include <string>

#include "AQWMain.h"
#include "AQWMainCtl.h"
#include "AQWMessages.h"
#include "AQWTrace.h"
#include "AboutDlg.h"
#include "HibernationSpace.h"
#include "Qualify.h"
#include "resource.h"

UINT CMainFrame::WM_AQW_PWR_STATUS_REQUEST = 0;
UINT CMainFrame::WM_AQW_PWR_STATUS = 0;
UINT CMainFrame::WM_AQW_HOLD_TIME = 0;
UINT CMainFrame::WM_AQW_PROFILE_CHANGE = 0;
UINT CMainFrame::WM_AQW_ALARM_TASK = 0;
UINT CMainFrame::WM_ARVENTO_SCHEME = 0;
UINT CMainFrame::WM_AQW_HIBERNATE = 0;
UINT CMainFrame::WM_AQW_PROFILE_MANAGER = 0;
UINT CMainFrame::WM_PEAK_SHIFT = 0;
UINT CMainFrame::WM_TASKBAR_CREATED = 0;

namespace {

// "WM_AQW_PROFILE_CHANGE" lParam.
constexpr LPARAM kProfileSelected = 0;
constexpr LPARAM kProfileDeleted = 1;
constexpr LPARAM kProfileProperties = 2;

// "WM_AQW_PROFILE_MANAGER" commands.
enum : WPARAM {
    PM_LEFT = 0,
    PM_ARRIVED = 1,
    PM_DUPLICATE = 2,
    PM_PING = 3,
    PM_SWITCH_FORCED = 4,
    PM_SWITCH = 5,
};

// "WM_AQW_PWR_STATUS" power flags.
constexpr DWORD kStatusBattery = 1;
constexpr DWORD kStatusUnknown = 0x80000000;
constexpr DWORD kStatusPeakShift1 = 2;
constexpr DWORD kStatusPeakShift2 = 4;

// How long "WM_AQW_HIBERNATE" waits for the system to report the new state.
constexpr int kHibernationPolls = 30;
constexpr DWORD kHibernationPollMs = 100;

typedef BOOL(WINAPI* WTS_REGISTER)(HWND, DWORD);
typedef BOOL(WINAPI* WTS_UNREGISTER)(HWND);

UINT Register(const char* name) {
    UINT message = RegisterWindowMessageA(name);
    if (message == 0) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    return message;
}

}  // namespace

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_ENDSESSION()
ON_WM_POWERBROADCAST()
ON_WM_TIMER()
ON_MESSAGE(WM_WTSSESSION_CHANGE, &CMainFrame::OnSessionChange)
ON_REGISTERED_MESSAGE(WM_AQW_PWR_STATUS_REQUEST, &CMainFrame::OnPwrStatusRequest)
ON_REGISTERED_MESSAGE(WM_AQW_PROFILE_CHANGE, &CMainFrame::OnProfileChange)
ON_REGISTERED_MESSAGE(WM_AQW_ALARM_TASK, &CMainFrame::OnAlarmTask)
ON_REGISTERED_MESSAGE(WM_ARVENTO_SCHEME, &CMainFrame::OnArventoScheme)
ON_REGISTERED_MESSAGE(WM_AQW_HIBERNATE, &CMainFrame::OnHibernate)
ON_REGISTERED_MESSAGE(WM_AQW_PROFILE_MANAGER, &CMainFrame::OnProfileManager)
ON_REGISTERED_MESSAGE(WM_PEAK_SHIFT, &CMainFrame::OnPeakShift)
ON_COMMAND(ID_HIBERNATION_TOGGLE, &CMainFrame::OnHibernationToggle)
ON_MESSAGE(WM_TRAY_CALLBACK, &CMainFrame::OnTrayCallback)
ON_MESSAGE(WM_HOTKEY_UTILITY, &CMainFrame::OnHotKey)
ON_REGISTERED_MESSAGE(WM_TASKBAR_CREATED, &CMainFrame::OnTaskbarCreated)
ON_WM_MEASUREITEM()
ON_WM_DRAWITEM()
ON_COMMAND(ID_TRAY_BASIC, &CMainFrame::OnAppletBasic)
ON_COMMAND(ID_TRAY_SETTINGS, &CMainFrame::OnAppletBasic)
ON_COMMAND(ID_TRAY_ACTIONS, &CMainFrame::OnAppletActions)
ON_COMMAND(ID_TRAY_HELP, &CMainFrame::OnHelpFile)
ON_COMMAND(ID_TRAY_ABOUT, &CMainFrame::OnAbout)
ON_COMMAND_RANGE(0, 128, &CMainFrame::OnProfileCommand)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() {
    if (!OpenDll()) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    WM_AQW_PWR_STATUS_REQUEST = Register(AQW_MSG_PWR_STATUS_REQUEST);
    WM_AQW_PWR_STATUS = Register(AQW_MSG_PWR_STATUS);
    WM_AQW_HOLD_TIME = Register(AQW_MSG_HOLD_TIME);
    WM_AQW_PROFILE_CHANGE = Register(AQW_MSG_PROFILE_CHANGE);
    WM_AQW_ALARM_TASK = Register(AQW_MSG_ALARM_TASK);
    WM_ARVENTO_SCHEME = Register(AQW_MSG_ARVENTO_SCHEME);
    WM_AQW_HIBERNATE = Register(AQW_MSG_HIBERNATE);
    WM_AQW_PROFILE_MANAGER = Register(AQW_MSG_PROFILE_MANAGER);
    WM_PEAK_SHIFT = Register(AQW_MSG_PEAK_SHIFT);
    WM_TASKBAR_CREATED = Register("TaskbarCreated");
}

CMainFrame::~CMainFrame() {
    if (m_hSessionLibrary && !FreeLibrary(m_hSessionLibrary)) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    CloseDll();
}

// ---- Creation and end ----

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    int bSystem = m_Policy.InitSystem();
    RegisterSession();
    m_Policy.StartBatteryMeter();
    if (!bSystem || !m_Policy.FixHelpFile()) return -1;

    if (CAddinLink::IsManagerRunning()) {
        m_AddinLink.Notify(VPM_NOTIFY_STARTED);
        if (!m_AddinLink.SetPresent(TRUE)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return 0;
    }
    if (!m_AddinLink.SetPresent(FALSE)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (AutoChangeOn() && m_Policy.m_ulPeakShift == PEAK_SHIFT_NONE && !m_AddinLink.IsPresent() &&
        !m_Policy.SelectStandard())
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!m_Policy.Apply(TRUE, FALSE)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    CreateHotKey();
    UpdateTray();
    if (LinkAllowed()) AppLink().Start(m_hWnd);
    return 0;
}

void CMainFrame::OnDestroy() {
    CFrameWnd::OnDestroy();
    ShutDown();
}

void CMainFrame::OnEndSession(BOOL bEnding) {
    if (bEnding) ShutDown();
}

// Runs once, whichever of the session's end and the window's end comes first.
void CMainFrame::ShutDown() {
    if (m_bShutDown) return;
    m_bShutDown = TRUE;
    AppLink().Stop();
    if (!m_Policy.SetProcessorLevel(0)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    DeleteTray();
    DeleteHotKey();
    if (!m_Policy.m_AlarmJobMover.Park(m_Policy.GetAppliedID())) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (m_hSessionLibrary && IsNtAfterWindows2000()) {
        auto unregister = reinterpret_cast<WTS_UNREGISTER>(
            GetProcAddress(m_hSessionLibrary, "WTSUnRegisterSessionNotification"));
        if (!unregister || !unregister(m_hWnd)) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    }
    if (m_nSessionTimer) {
        KillTimer(m_nSessionTimer);
        m_nSessionTimer = 0;
    }
    if (HWND applet = m_Policy.GetAppletWnd()) {
        ::SendMessageA(applet, WM_CLOSE, 0, 0);
        m_Policy.SetAppletWnd(HWND());
    }
}

// ---- Sessions ----

void CMainFrame::RegisterSession() {
    if (m_nSessionTimer) {
        KillTimer(m_nSessionTimer);
        m_nSessionTimer = 0;
    }
    if (!IsNtAfterWindows2000()) return;
    if (!m_hSessionLibrary) {
        m_hSessionLibrary = LoadLibraryA("WTSApi32.dll");
        if (!m_hSessionLibrary) {
            AQW_TRACE(AQW_TRACE_LEVEL_OS);
            return;
        }
    }
    auto registerFor = reinterpret_cast<WTS_REGISTER>(
        GetProcAddress(m_hSessionLibrary, "WTSRegisterSessionNotification"));
    if (!registerFor) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return;
    }
    if (registerFor(m_hWnd, NOTIFY_FOR_THIS_SESSION)) return;
    // The session service is not up yet (early in boot): try again in a second.
    if (GetLastError() == RPC_S_INVALID_BINDING)
        m_nSessionTimer = SetTimer(TIMER_SESSION_RETRY, 1000, nullptr);
    else
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == TIMER_SESSION_RETRY)
        RegisterSession();
    else if (nIDEvent == TIMER_APP_ASSOC)
        AppLink().Tick();
    else if (nIDEvent == TIMER_TRAY_LEFT || nIDEvent == TIMER_TRAY_RIGHT)
        m_pTrayIcon ? m_pTrayIcon->OnClickTimer(nIDEvent) : (void)KillTimer(nIDEvent);
    else
        CFrameWnd::OnTimer(nIDEvent);
}

LRESULT CMainFrame::OnSessionChange(WPARAM wParam, LPARAM) {
    switch (wParam) {
        case WTS_CONSOLE_CONNECT: {
            m_bPowerEvents = TRUE;
            AQWExistence();
            if (!m_Policy.m_AlarmJobMover.SetAside()) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            DWORD ulSource = m_Policy.m_ulPowerSource;
            if (m_Policy.ReadPowerSource(&ulSource) && ulSource != m_Policy.m_ulPowerSource) {
                m_Policy.m_ulPowerSource = ulSource;
                if (AutoChangeOn() && m_Policy.m_ulPeakShift == PEAK_SHIFT_NONE &&
                    !m_AddinLink.IsPresent() && !m_Policy.SelectStandard())
                    AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            }
            if (!m_Policy.RefreshSoftwareInfo()) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            if (!m_Registry.CorrectProfileSetting()) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            if (!m_Policy.Apply(TRUE, FALSE)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            PostStatus();
            RefreshTray();
            break;
        }
        case WTS_CONSOLE_DISCONNECT:
            if (!m_Policy.SetProcessorLevel(0)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            if (!m_Policy.m_AlarmJobMover.Park(m_Policy.GetAppliedID()))
                AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            m_bPowerEvents = FALSE;
            break;
        default:
            break;
    }
    return 0;
}

// ---- Power ----

UINT CMainFrame::OnPowerBroadcast(UINT nPowerEvent, UINT) {
    if (!m_bPowerEvents) return TRUE;
    switch (nPowerEvent) {
        case PBT_APMQUERYSUSPEND:
            m_bSuspendQuery = TRUE;
            if (!m_Policy.SetProcessorLevel(0)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            break;
        case PBT_APMQUERYSUSPENDFAILED:
            if (!m_Policy.SetProcessorLevel(1)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            m_bSuspendQuery = FALSE;
            break;
        case PBT_APMSUSPEND:
            AppLink().Stop();
            if (!m_bSuspendQuery && !m_Policy.SetProcessorLevel(0))
                AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            break;
        case PBT_APMRESUMECRITICAL:
        case PBT_APMRESUMESUSPEND:
            m_bSuspendQuery = FALSE;
            AQWExistence();
            AppLink().Start(m_hWnd);
            PowerState(true);
            break;
        case PBT_APMPOWERSTATUSCHANGE:
            PowerState(false);
            break;
        default:
            break;
    }
    return TRUE;
}

void CMainFrame::PowerState(bool bFull) {
    DWORD ulSource = m_Policy.m_ulPowerSource;
    if (!m_Policy.ReadPowerSource(&ulSource)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    m_Policy.RefreshHoldTimes();
    if (ulSource != m_Policy.m_ulPowerSource) {
        m_Policy.m_ulPowerSource = ulSource;
        // During peak shift or with the profile manager the active profile is theirs.
        bool bAuto = AutoChangeOn() && LinkAllowed();
        if (bAuto && !m_Policy.SelectStandard()) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        // A linked program in the front keeps (or now gets) its profile.
        bool bLinkSwitched = false;
        if (LinkAllowed()) {
            if (HWND foreground = ::GetForegroundWindow()) {
                if (USHORT usID = AppLink().Evaluate(foreground)) {
                    AppLink().SwitchTo(usID);
                    bLinkSwitched = true;
                } else {
                    bLinkSwitched = AppLink().SwitchBack();
                }
            }
        }
        if (bAuto && !bLinkSwitched) {
            if (!m_Policy.Apply(FALSE, FALSE)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            bFull = false;
        }
    }
    if (bFull && !m_Policy.Apply(TRUE, FALSE)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!m_Policy.ApplyBrightness(FALSE)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    PostStatus();
    RefreshTray();
}

void CMainFrame::PostStatus() {
    HWND applet = m_Policy.GetAppletWnd();
    if (!applet) return;
    DWORD ulFlags = 0;
    if (m_Policy.m_ulPowerSource == POWER_SOURCE_BATTERY)
        ulFlags = kStatusBattery;
    else if (m_Policy.m_ulPowerSource != POWER_SOURCE_MAINS)
        ulFlags = kStatusUnknown;
    if (m_Policy.m_ulPeakShift == 1) ulFlags += kStatusPeakShift1;
    if (m_Policy.m_ulPeakShift == 2) ulFlags += kStatusPeakShift2;
    auto post = [&](UINT message, WPARAM wParam, LPARAM lParam) {
        if (::PostMessageA(applet, message, wParam, lParam)) return true;
        if (GetLastError() == ERROR_INVALID_WINDOW_HANDLE)
            m_Policy.SetAppletWnd(HWND());
        else
            AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return false;
    };
    if (!post(WM_AQW_PWR_STATUS, ulFlags, m_Policy.m_usBatteryCharge)) return;
    post(WM_AQW_HOLD_TIME, static_cast<DWORD>(m_Policy.m_nStandbyHoldTime),
         static_cast<DWORD>(m_Policy.m_nHibernateHoldTime));
}

// ---- Registered messages ----

LRESULT CMainFrame::OnPwrStatusRequest(WPARAM, LPARAM lParam) {
    HWND applet(static_cast<uint32_t>(lParam));
    if (!::IsWindow(applet)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return 0;
    }
    // A window of this process would hear every profile change from here, and its
    // handler would change the profile again, and so on until the stack ran out.
    DWORD dwOwner = 0;
    if (!GetWindowThreadProcessId(applet, &dwOwner) || dwOwner == GetCurrentProcessId()) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return 0;
    }
    m_Policy.SetAppletWnd(applet);
    if (!m_Policy.RefreshSoftwareInfo()) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    m_Policy.RefreshHoldTimes();
    PostStatus();
    return 0;
}

LRESULT CMainFrame::OnProfileChange(WPARAM wParam, LPARAM lParam) {
    USHORT usProfileID = LOWORD(wParam);
    if (lParam != kProfileSelected && lParam != kProfileDeleted && lParam != kProfileProperties) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return 0;
    }
    if (!m_Policy.GuardPeakShift()) return 0;
    if (lParam == kProfileDeleted) {
        m_AddinLink.Notify(VPM_NOTIFY_PROFILE_DELETED, usProfileID);
        return 0;
    }
    if (lParam == kProfileProperties) AppLink().Start(m_hWnd);  // its links may differ now
    if (!ProfileExists(usProfileID)) return 0;
    if (usProfileID == m_Policy.GetAppliedID())
        m_AddinLink.Notify(VPM_NOTIFY_PROFILE_REAPPLIED);
    else
        m_AddinLink.Notify(VPM_NOTIFY_PROFILE_CHANGED, usProfileID);
    if (!m_Policy.SetActive(usProfileID)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!m_Policy.Apply(FALSE, FALSE)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    UpdateTray();
    return 0;
}

LRESULT CMainFrame::OnAlarmTask(WPARAM wParam, LPARAM) {
    if (wParam > CAlarmJobMover::EDIT_CRITICAL) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return 0;
    }
    m_Policy.m_AlarmJobMover.SetEditing(static_cast<DWORD>(wParam));
    if (wParam == CAlarmJobMover::EDIT_NONE) {
        const AQW_ACTION& action = m_Policy.GetProfileImage().Profile.Action;
        if (!m_Policy.m_AlarmJobMover.Activate(m_Policy.GetAppliedID(), action.usLowRunProgram,
                                               action.usCriticalRunProgram))
            AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    }
    return 0;
}

LRESULT CMainFrame::OnArventoScheme(WPARAM wParam, LPARAM) {
    if (wParam == 1) return 1;
    if (wParam != 0) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return 0;
    }
    m_AddinLink.Notify(VPM_NOTIFY_SCHEME_LEFT);
    // The window takes this object with it (its shut-down parks the active profile's
    // jobs first); the tasks from before the product go back afterwards, with the
    // store kept open for that.
    OpenDll();
    DestroyWindow();
    CAlarmJobMover mover;
    if (!mover.Restore()) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    CloseDll();
    return 1;
}

LRESULT CMainFrame::OnHibernate(WPARAM wParam, LPARAM) {
    AQW_SYSTEM_INFO info{};
    if (m_Registry.GetASystemInfo(&info)) {
        info.ulHibernateAllowed = wParam != 0 ? 1 : 0;
        if (!m_Registry.SetASystemInfo(&info)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    } else {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    }
    int wanted = wParam != 0 ? 1 : 0;
    int polls = 0;
    for (;;) {
        int enabled = -1;
        if (!CheckHibernation(&enabled)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        if ((enabled != 0 ? 1 : 0) == wanted && enabled != -1) break;
        if (++polls == kHibernationPolls) {
            AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);  // never reported: go on as if it had been
            break;
        }
        Sleep(kHibernationPollMs);
    }
    if (!m_Registry.CorrectProfileSetting()) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!m_Policy.Apply(FALSE, TRUE)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    PostStatus();
    return 0;
}

void CMainFrame::OnHibernationToggle() {
    int enabled = 0;
    if (!CheckHibernation(&enabled)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return;
    }
    if (!enabled && !HibernationFileFits()) return;
    int wanted = enabled ? 0 : 1;
    if (!SetHibernation(&wanted)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return;
    }
    SendMessage(WM_AQW_HIBERNATE, static_cast<WPARAM>(wanted), 0);
}

LRESULT CMainFrame::OnProfileManager(WPARAM wParam, LPARAM lParam) {
    switch (wParam) {
        case PM_LEFT:
            if (!m_AddinLink.SetPresent(FALSE)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            CreateHotKey();
            UpdateTray();
            AppLink().Start(m_hWnd);
            return 1;
        case PM_ARRIVED:
            if (!m_AddinLink.SetPresent(TRUE)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            DeleteHotKey();
            DeleteTray();
            AppLink().Stop();
            return 1;
        case PM_DUPLICATE: {
            USHORT usActive = 0, usNew = 0;
            AQW_PROFILE profile{};
            if (!m_Registry.GetActiveID(&usActive) || !m_Registry.ReadProfile(usActive, &profile) ||
                !m_Registry.AddProfile(&profile, &usNew)) {
                AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
                return 0;
            }
            return usNew;
        }
        case PM_PING:
            return 1;
        case PM_SWITCH_FORCED:
        case PM_SWITCH: {
            if (!m_Policy.GuardPeakShift()) return 0;
            if (lParam < 0 || lParam > 0xFFFF) {
                AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
                return 0;
            }
            if (!ProfileExists(static_cast<USHORT>(lParam))) return 0;
            if (!m_Policy.SetActive(static_cast<USHORT>(lParam))) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            if (!m_Policy.Apply(wParam == PM_SWITCH_FORCED, FALSE))
                AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            return 1;
        }
        default:
            AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            return 0;
    }
}

LRESULT CMainFrame::OnPeakShift(WPARAM wParam, LPARAM) {
    DWORD ulMode = 0;
    switch (wParam) {
        case 1:
        case 2:
            AppLink().Stop();
            ulMode = static_cast<DWORD>(wParam);
            break;
        case 3:
            AppLink().Start(m_hWnd);
            ulMode = PEAK_SHIFT_NONE;
            break;
        default:
            AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            return 0;
    }
    if (!m_Policy.SetPeakShift(ulMode)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    PostStatus();
    RefreshTray();
    return 0;
}

// ---- The tray icon and its menus ----

void CMainFrame::UpdateTray() {
    int bShow = 0, bProfileIcon = 0;
    if (!m_Registry.GetTrayIconSetup(&bShow, &bProfileIcon)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (bShow != 1) {
        DeleteTray();
        return;
    }
    if (!m_pTrayIcon) m_pTrayIcon = std::make_unique<CTrayIcon>(m_hWnd);
    if (m_pTrayIcon->IsAdded())
        m_pTrayIcon->Refresh(m_Policy.m_ulPowerSource, m_Policy.m_usBatteryCharge, TRUE);
    else
        m_pTrayIcon->Add(m_Policy.m_ulPowerSource, m_Policy.m_usBatteryCharge);
}

void CMainFrame::RefreshTray() {
    if (m_pTrayIcon)
        m_pTrayIcon->Refresh(m_Policy.m_ulPowerSource, m_Policy.m_usBatteryCharge, TRUE);
}

void CMainFrame::DeleteTray() {
    if (!m_pTrayIcon) return;
    m_pTrayIcon->Remove();
    m_pTrayIcon.reset();
}

LRESULT CMainFrame::OnTrayCallback(WPARAM, LPARAM lParam) {
    if (m_pTrayIcon)
        m_pTrayIcon->OnCallback(lParam, m_Policy.m_ulPowerSource, m_Policy.m_usBatteryCharge);
    return 0;
}

void CMainFrame::CreateHotKey() {
    if (m_pHotKeyDlg) return;
    m_pHotKeyDlg = std::make_unique<CHotKeyDlg>();
    if (!m_pHotKeyDlg->Create(m_hWnd)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
}

void CMainFrame::DeleteHotKey() {
    m_pHotKeyDlg.reset();
}

LRESULT CMainFrame::OnHotKey(WPARAM wParam, LPARAM) {
    if (m_pHotKeyDlg) m_pHotKeyDlg->OnKey(wParam);
    return 0;
}

LRESULT CMainFrame::OnTaskbarCreated(WPARAM, LPARAM) {
    if (!m_pTrayIcon) return 0;
    m_pTrayIcon->Forget();
    m_pTrayIcon->Add(m_Policy.m_ulPowerSource, m_Policy.m_usBatteryCharge);
    return 0;
}

void CMainFrame::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    if (m_pTrayIcon && lpMeasureItemStruct->CtlType == ODT_MENU)
        m_pTrayIcon->MeasureItem(lpMeasureItemStruct);
    else
        CFrameWnd::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

void CMainFrame::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!m_pTrayIcon || !m_pTrayIcon->DrawItem(lpDrawItemStruct))
        CFrameWnd::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

void CMainFrame::OpenApplet(int nPage) {
    char parameters[64];
    std::snprintf(parameters, sizeof parameters, "shell32.dll,Control_RunDLL AVidOzae.cpl,,%d",
                  nPage);
    HINSTANCE result =
        ShellExecuteA(m_hWnd, "open", "Rundll32.exe", parameters, nullptr, SW_SHOWNORMAL);
    if (result.value <= 32) AQW_TRACE(AQW_TRACE_LEVEL_OS);
}

void CMainFrame::OnAppletBasic() {
    OpenApplet(0);
}

void CMainFrame::OnAppletActions() {
    OpenApplet(1);
}

void CMainFrame::OnHelpFile() {
    char windows[MAX_PATH];
    UINT n = GetWindowsDirectoryA(windows, sizeof windows);
    if (n == 0 || n >= sizeof windows) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return;
    }
    std::string path = std::string(windows) + "\\Help" + "\\AVidOzae.chm";
    if (path.size() >= MAX_PATH) return;
    HINSTANCE result = ShellExecuteA(m_hWnd, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if (result.value <= 32) AQW_TRACE(AQW_TRACE_LEVEL_OS);
}

void CMainFrame::OnAbout() {
    ShowAboutBox(m_hWnd);
}

void CMainFrame::OnProfileCommand(UINT nID) {
    OnProfileChange(nID, kProfileSelected);
}

// ---- Helpers ----

CAppAssoc& CMainFrame::AppLink() {
    return static_cast<CAQWMainApp*>(AfxGetApp())->m_AppAssoc;
}

bool CMainFrame::LinkAllowed() {
    return m_Policy.m_ulPeakShift == PEAK_SHIFT_NONE && !m_AddinLink.IsPresent();
}

bool CMainFrame::ProfileExists(USHORT usProfileID) {
    AQW_PROFILE profile{};
    if (usProfileID != 0 && m_Registry.ReadProfile(usProfileID, &profile)) return true;
    AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    return false;
}

bool CMainFrame::AutoChangeOn() {
    int bEnable = 0;
    if (!m_Registry.CheckAutochangeEnable(&bEnable)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    return bEnable != 0;
}
