// The hooks on the battery meter's thread. The window-procedure hook reads the meter's
// menu on every WM_MENUSELECT and posts what it found to the meter's own window; the
// message-retrieval hook keeps that state and acts when the user clicks or presses Enter:
// choosing the product's scheme while another is active starts the resident manager,
// choosing another while the product's is active is refused with a message.
#include "BattHook.h"

#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <qwexports.h>
#include <shellapi.h>
#include <winerror.h>
#include <winuser.h>

#include <cstring>

#include "AQWTrace.h"
#include "resource.h"

QW_EXPORT_ORDINALS({APWRCFG_ORDINAL_INSTALLHOOKPROC, "InstallHookProc"});

namespace {

// Each process the library is loaded into has its own copy.
HHOOK g_hGetMsgHook{};
HHOOK g_hCallWndHook{};
USHORT usBatteryMeterMenuActive = 0;  // 0 unknown, 1 our item highlighted, 2 in the menu
UINT fAQWActive = 0;                  // 1 our item carries the check mark
HINSTANCE g_hInstance{};

constexpr int kTextSize = 256;
constexpr UINT kMouseSelect = 0x8000;  // MF_MOUSESELECT in the selection's flags

void ActOnChoice() {
    if (usBatteryMeterMenuActive == 1 && fAQWActive == 0) {
        ShellExecuteA(HWND(), "open", "AQWMain.exe", "/S", nullptr, SW_SHOWNORMAL);
    } else if (usBatteryMeterMenuActive == 2 && fAQWActive == 1) {
        char text[1024], caption[kTextSize];
        if (!LoadStringA(g_hInstance, IDS_METER_REFUSAL, text, sizeof text) ||
            !LoadStringA(g_hInstance, IDS_CAPTION, caption, sizeof caption)) {
            AQW_TRACE(AQW_TRACE_LEVEL_OS);
            return;
        }
        if (!MessageBoxA(HWND(), text, caption, MB_OK | MB_ICONINFORMATION))
            AQW_TRACE(AQW_TRACE_LEVEL_OS);
    }
}

// Reads the menu of a selection: whether the product's scheme is in it, highlighted and
// checked.
void ReadMenu(HMENU hMenu, USHORT* pusState, UINT* pfChecked) {
    char own[kTextSize];
    if (!LoadStringA(g_hInstance, IDS_SCHEME_NAME, own, sizeof own)) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return;
    }
    int count = GetMenuItemCount(hMenu);
    if (count < 0) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return;
    }
    for (int i = 0; i < count; ++i) {
        UINT state = GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
        char text[kTextSize + 1] = {};
        GetMenuStringA(hMenu, static_cast<UINT>(i), text, kTextSize, MF_BYPOSITION);
        if (state == static_cast<UINT>(-1) || std::strcmp(text, own) != 0) continue;
        if (state & MF_CHECKED) *pfChecked = 1;
        *pusState = (state & MF_HILITE) ? 1 : 2;
    }
}

LRESULT CALLBACK BMCallWndProc(int nCode, WPARAM wParam, LPARAM lParam) {
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode >= 0 && cwp->message == WM_MENUSELECT) {
        USHORT usState = 0;
        UINT fChecked = 0;
        if (cwp->lParam) ReadMenu(HMENU(static_cast<uint32_t>(cwp->lParam)), &usState, &fChecked);
        WPARAM packed = (static_cast<WPARAM>(usState) << 16) | (fChecked & 0xFFFF);
        if (!PostMessageA(cwp->hwnd, WM_BATTMETER_MENUSTATE, packed,
                          static_cast<LPARAM>(cwp->wParam)))
            AQW_TRACE(AQW_TRACE_LEVEL_OS);
    }
    return CallNextHookEx(g_hCallWndHook, nCode, wParam, lParam);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) LRESULT CALLBACK BMGetMsgProc(int nCode,
                                                                                WPARAM wParam,
                                                                                LPARAM lParam) {
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (nCode >= 0 && wParam == PM_REMOVE) {
        switch (msg->message) {
            case WM_KEYDOWN:
                if (msg->wParam != VK_RETURN) break;
                [[fallthrough]];
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
                ActOnChoice();
                usBatteryMeterMenuActive = 0;
                break;
            case WM_MOUSELEAVE:
                usBatteryMeterMenuActive = 0;
                break;
            case WM_BATTMETER_MENUSTATE: {
                usBatteryMeterMenuActive = HIWORD(msg->wParam);
                fAQWActive = LOWORD(msg->wParam);
                if (usBatteryMeterMenuActive != 0 && (HIWORD(msg->lParam) & kMouseSelect)) {
                    TRACKMOUSEEVENT tme{};
                    tme.cbSize = sizeof tme;
                    tme.dwFlags = TME_LEAVE;
                    tme.hwndTrack = msg->hwnd;
                    tme.dwHoverTime = 0;
                    if (!TrackMouseEvent(&tme)) AQW_TRACE(AQW_TRACE_LEVEL_OS);
                }
                break;
            }
            default:
                break;
        }
    }
    return CallNextHookEx(g_hGetMsgHook, nCode, wParam, lParam);
}

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE hInstance,
                                                                      DWORD dwReason, LPVOID) {
    if (dwReason == DLL_PROCESS_ATTACH) g_hInstance = hInstance;
    return TRUE;
}

int WINAPIV InstallHookProc(int iAction) {
    if (iAction == BATTHOOK_INSTALL) {
        // A taskbar that comes back while the same meter lives must not leave it hooked twice.
        InstallHookProc(BATTHOOK_REMOVE);
        SetLastError(0);
        HWND meter = FindWindowA("SystemTray_Main", nullptr);
        if (!meter) {
            if (GetLastError() != 0 && GetLastError() != ERROR_FILE_NOT_FOUND)
                AQW_TRACE(AQW_TRACE_LEVEL_OS);
            return BATTHOOK_NO_METER;
        }
        DWORD thread = GetWindowThreadProcessId(meter, nullptr);
        g_hGetMsgHook = SetWindowsHookExA(WH_GETMESSAGE, BMGetMsgProc, g_hInstance, thread);
        if (!g_hGetMsgHook) {
            AQW_TRACE(AQW_TRACE_LEVEL_OS);
            return BATTHOOK_HOOK_FAILED;
        }
        g_hCallWndHook = SetWindowsHookExA(WH_CALLWNDPROC, BMCallWndProc, g_hInstance, thread);
        if (!g_hCallWndHook) {
            AQW_TRACE(AQW_TRACE_LEVEL_OS);
            return BATTHOOK_HOOK_FAILED;
        }
        return BATTHOOK_OK;
    }
    if (iAction == BATTHOOK_REMOVE) {
        int result = BATTHOOK_OK;
        if (g_hGetMsgHook && !UnhookWindowsHookEx(g_hGetMsgHook) && GetLastError() != 0)
            result = BATTHOOK_UNHOOK_FAILED;
        g_hGetMsgHook = HHOOK();
        if (g_hCallWndHook && !UnhookWindowsHookEx(g_hCallWndHook) && GetLastError() != 0)
            result = BATTHOOK_UNHOOK_FAILED;
        g_hCallWndHook = HHOOK();
        return result;
    }
    AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    return BATTHOOK_BAD_ARGUMENT;
}
