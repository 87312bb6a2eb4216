// Terminal services (WTSApi32.dll): the machine's logon sessions and notification of
// their changes (WM_WTSSESSION_CHANGE).
#pragma once

#include <cstddef>

#include "wintypes.h"

#define WTS_CURRENT_SERVER_HANDLE HANDLE()

#define NOTIFY_FOR_THIS_SESSION 0
#define NOTIFY_FOR_ALL_SESSIONS 1

#define WM_WTSSESSION_CHANGE 0x02B1
#define WTS_CONSOLE_CONNECT 0x1
#define WTS_CONSOLE_DISCONNECT 0x2
#define WTS_REMOTE_CONNECT 0x3
#define WTS_REMOTE_DISCONNECT 0x4
#define WTS_SESSION_LOGON 0x5
#define WTS_SESSION_LOGOFF 0x6
#define WTS_SESSION_LOCK 0x7
#define WTS_SESSION_UNLOCK 0x8

typedef enum _WTS_CONNECTSTATE_CLASS {
    WTSActive,
    WTSConnected,
    WTSConnectQuery,
    WTSShadow,
    WTSDisconnected,
    WTSIdle,
    WTSListen,
    WTSReset,
    WTSDown,
    WTSInit
} WTS_CONNECTSTATE_CLASS;

typedef struct _WTS_SESSION_INFOA {
    DWORD SessionId;
    LPSTR pWinStationName;
    WTS_CONNECTSTATE_CLASS State;
} WTS_SESSION_INFOA, *PWTS_SESSION_INFOA;
static_assert(offsetof(WTS_SESSION_INFOA, pWinStationName) == sizeof(void*));

WINBASEAPI BOOL WINAPI WTSRegisterSessionNotification(HWND hWnd, DWORD dwFlags);
WINBASEAPI BOOL WINAPI WTSUnRegisterSessionNotification(HWND hWnd);
WINBASEAPI BOOL WINAPI WTSEnumerateSessionsA(HANDLE hServer, DWORD Reserved, DWORD Version,
                                             PWTS_SESSION_INFOA* ppSessionInfo, DWORD* pCount);
WINBASEAPI VOID WINAPI WTSFreeMemory(PVOID pMemory);
