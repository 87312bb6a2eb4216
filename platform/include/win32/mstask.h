// Task Scheduler 1.0: work items ("tasks") kept as .job files in the task folder
// (C:\WINDOWS\Tasks), their triggers, flags and status codes with the published
// 32-bit layouts, and the scheduler's interfaces in Windows' slot order.
#pragma once

#include <cstddef>

#include "minwinbase.h"
#include "objidl.h"
#include "wintypes.h"

// Work item flags (the .job file's Flags, IScheduledWorkItem::SetFlags).
#define TASK_FLAG_INTERACTIVE 0x1
#define TASK_FLAG_DELETE_WHEN_DONE 0x2
#define TASK_FLAG_DISABLED 0x4
#define TASK_FLAG_START_ONLY_IF_IDLE 0x10
#define TASK_FLAG_KILL_ON_IDLE_END 0x20
#define TASK_FLAG_DONT_START_IF_ON_BATTERIES 0x40
#define TASK_FLAG_KILL_IF_GOING_ON_BATTERIES 0x80
#define TASK_FLAG_RUN_ONLY_IF_DOCKED 0x100
#define TASK_FLAG_HIDDEN 0x200
#define TASK_FLAG_RUN_IF_CONNECTED_TO_INTERNET 0x400
#define TASK_FLAG_RESTART_ON_IDLE_RESUME 0x800
#define TASK_FLAG_SYSTEM_REQUIRED 0x1000
#define TASK_FLAG_RUN_ONLY_IF_LOGGED_ON 0x2000

// Trigger flags.
#define TASK_TRIGGER_FLAG_HAS_END_DATE 0x1
#define TASK_TRIGGER_FLAG_KILL_AT_DURATION_END 0x2
#define TASK_TRIGGER_FLAG_DISABLED 0x4

// Days of the week and months for the weekly and monthly triggers.
#define TASK_SUNDAY 0x1
#define TASK_MONDAY 0x2
#define TASK_TUESDAY 0x4
#define TASK_WEDNESDAY 0x8
#define TASK_THURSDAY 0x10
#define TASK_FRIDAY 0x20
#define TASK_SATURDAY 0x40
#define TASK_FIRST_WEEK 1
#define TASK_LAST_WEEK 5

// The status of a work item (HRESULT success codes of the scheduler's facility).
#define SCHED_S_TASK_READY ((HRESULT)0x00041300L)
#define SCHED_S_TASK_RUNNING ((HRESULT)0x00041301L)
#define SCHED_S_TASK_DISABLED ((HRESULT)0x00041302L)
#define SCHED_S_TASK_HAS_NOT_RUN ((HRESULT)0x00041303L)
#define SCHED_S_TASK_NO_MORE_RUNS ((HRESULT)0x00041304L)
#define SCHED_S_TASK_NOT_SCHEDULED ((HRESULT)0x00041305L)
#define SCHED_S_TASK_TERMINATED ((HRESULT)0x00041306L)
#define SCHED_S_TASK_NO_VALID_TRIGGERS ((HRESULT)0x00041307L)
#define SCHED_S_EVENT_TRIGGER ((HRESULT)0x00041308L)
#define SCHED_E_TRIGGER_NOT_FOUND ((HRESULT)0x80041309L)
#define SCHED_E_TASK_NOT_READY ((HRESULT)0x8004130AL)
#define SCHED_E_TASK_NOT_RUNNING ((HRESULT)0x8004130BL)
#define SCHED_E_SERVICE_NOT_INSTALLED ((HRESULT)0x8004130CL)
#define SCHED_E_CANNOT_OPEN_TASK ((HRESULT)0x8004130DL)
#define SCHED_E_INVALID_TASK ((HRESULT)0x8004130EL)
#define SCHED_E_ACCOUNT_INFORMATION_NOT_SET ((HRESULT)0x8004130FL)
#define SCHED_E_ACCOUNT_NAME_NOT_FOUND ((HRESULT)0x80041310L)

typedef enum _TASK_TRIGGER_TYPE {
    TASK_TIME_TRIGGER_ONCE = 0,
    TASK_TIME_TRIGGER_DAILY = 1,
    TASK_TIME_TRIGGER_WEEKLY = 2,
    TASK_TIME_TRIGGER_MONTHLYDATE = 3,
    TASK_TIME_TRIGGER_MONTHLYDOW = 4,
    TASK_EVENT_TRIGGER_ON_IDLE = 5,
    TASK_EVENT_TRIGGER_AT_SYSTEMSTART = 6,
    TASK_EVENT_TRIGGER_AT_LOGON = 7,
} TASK_TRIGGER_TYPE,
    *PTASK_TRIGGER_TYPE;

typedef struct _DAILY {
    WORD DaysInterval;
} DAILY;
typedef struct _WEEKLY {
    WORD WeeksInterval;
    WORD rgfDaysOfTheWeek;
} WEEKLY;
typedef struct _MONTHLYDATE {
    DWORD rgfDays;
    WORD rgfMonths;
} MONTHLYDATE;
typedef struct _MONTHLYDOW {
    WORD wWhichWeek;
    WORD rgfDaysOfTheWeek;
    WORD rgfMonths;
} MONTHLYDOW;
typedef union _TRIGGER_TYPE_UNION {
    DAILY Daily;
    WEEKLY Weekly;
    MONTHLYDATE MonthlyDate;
    MONTHLYDOW MonthlyDOW;
} TRIGGER_TYPE_UNION;

// One trigger, as ITaskTrigger hands it over and as the .job file stores it.
typedef struct _TASK_TRIGGER {
    WORD cbTriggerSize;  // sizeof(TASK_TRIGGER)
    WORD Reserved1;
    WORD wBeginYear;
    WORD wBeginMonth;
    WORD wBeginDay;
    WORD wEndYear;
    WORD wEndMonth;
    WORD wEndDay;
    WORD wStartHour;
    WORD wStartMinute;
    DWORD MinutesDuration;
    DWORD MinutesInterval;
    DWORD rgFlags;
    TASK_TRIGGER_TYPE TriggerType;
    TRIGGER_TYPE_UNION Type;
    WORD Reserved2;
    WORD wRandomMinutesInterval;
} TASK_TRIGGER, *PTASK_TRIGGER;

static_assert(sizeof(TRIGGER_TYPE_UNION) == 8, "TRIGGER_TYPE_UNION is 8 bytes");
static_assert(sizeof(TASK_TRIGGER) == 48, "TASK_TRIGGER is 48 bytes");
static_assert(offsetof(TASK_TRIGGER, MinutesDuration) == 20, "TASK_TRIGGER layout");
static_assert(offsetof(TASK_TRIGGER, TriggerType) == 32, "TASK_TRIGGER layout");
static_assert(offsetof(TASK_TRIGGER, Type) == 36, "TASK_TRIGGER layout");
static_assert(offsetof(TASK_TRIGGER, Reserved2) == 44, "TASK_TRIGGER layout");

// The scheduler's objects. CLSID_CTaskScheduler is the machine's own class (no server
// library, no registry entry); work items are CLSID_CTask objects made by the scheduler.

// {148BD52A-A2AB-11CE-B11F-00AA00530503}
inline constexpr CLSID CLSID_CTaskScheduler = {
    0x148BD52A, 0xA2AB, 0x11CE, {0xB1, 0x1F, 0x00, 0xAA, 0x00, 0x53, 0x05, 0x03}};
// {148BD520-A2AB-11CE-B11F-00AA00530503}
inline constexpr CLSID CLSID_CTask = {
    0x148BD520, 0xA2AB, 0x11CE, {0xB1, 0x1F, 0x00, 0xAA, 0x00, 0x53, 0x05, 0x03}};
// {148BD527-A2AB-11CE-B11F-00AA00530503}
inline constexpr IID IID_ITaskScheduler = {
    0x148BD527, 0xA2AB, 0x11CE, {0xB1, 0x1F, 0x00, 0xAA, 0x00, 0x53, 0x05, 0x03}};
// {148BD528-A2AB-11CE-B11F-00AA00530503}
inline constexpr IID IID_IEnumWorkItems = {
    0x148BD528, 0xA2AB, 0x11CE, {0xB1, 0x1F, 0x00, 0xAA, 0x00, 0x53, 0x05, 0x03}};
// {148BD524-A2AB-11CE-B11F-00AA00530503}
inline constexpr IID IID_ITask = {
    0x148BD524, 0xA2AB, 0x11CE, {0xB1, 0x1F, 0x00, 0xAA, 0x00, 0x53, 0x05, 0x03}};
// {A6B952F0-A4B1-11D0-997D-00AA006887EC}
inline constexpr IID IID_IScheduledWorkItem = {
    0xA6B952F0, 0xA4B1, 0x11D0, {0x99, 0x7D, 0x00, 0xAA, 0x00, 0x68, 0x87, 0xEC}};
// {148BD52B-A2AB-11CE-B11F-00AA00530503}
inline constexpr IID IID_ITaskTrigger = {
    0x148BD52B, 0xA2AB, 0x11CE, {0xB1, 0x1F, 0x00, 0xAA, 0x00, 0x53, 0x05, 0x03}};
// {4086658A-CBBB-11CF-B604-00C04FD8D565}
inline constexpr IID IID_IProvideTaskPage = {
    0x4086658A, 0xCBBB, 0x11CF, {0xB6, 0x04, 0x00, 0xC0, 0x4F, 0xD8, 0xD5, 0x65}};

// A property sheet page made by a page provider (the common controls' handle).
struct _PSP;
typedef struct _PSP* HPROPSHEETPAGE;

interface ITaskTrigger : public IUnknown {
    STDMETHOD(SetTrigger)(const PTASK_TRIGGER pTrigger) PURE;
    STDMETHOD(GetTrigger)(PTASK_TRIGGER pTrigger) PURE;
    STDMETHOD(GetTriggerString)(LPWSTR* ppwszTrigger) PURE;
};

interface IScheduledWorkItem : public IUnknown {
    STDMETHOD(CreateTrigger)(WORD* piNewTrigger, ITaskTrigger** ppTrigger) PURE;
    STDMETHOD(DeleteTrigger)(WORD iTrigger) PURE;
    STDMETHOD(GetTriggerCount)(WORD* pwCount) PURE;
    STDMETHOD(GetTrigger)(WORD iTrigger, ITaskTrigger** ppTrigger) PURE;
    STDMETHOD(GetTriggerString)(WORD iTrigger, LPWSTR* ppwszTrigger) PURE;
    STDMETHOD(GetRunTimes)
    (const LPSYSTEMTIME pstBegin, const LPSYSTEMTIME pstEnd, WORD* pCount,
     LPSYSTEMTIME* rgstTaskTimes) PURE;
    STDMETHOD(GetNextRunTime)(SYSTEMTIME* pstNextRun) PURE;
    STDMETHOD(SetIdleWait)(WORD wIdleMinutes, WORD wDeadlineMinutes) PURE;
    STDMETHOD(GetIdleWait)(WORD* pwIdleMinutes, WORD* pwDeadlineMinutes) PURE;
    STDMETHOD(Run)() PURE;
    STDMETHOD(Terminate)() PURE;
    STDMETHOD(EditWorkItem)(HWND hParent, DWORD dwReserved) PURE;
    STDMETHOD(GetMostRecentRunTime)(SYSTEMTIME* pstLastRun) PURE;
    STDMETHOD(GetStatus)(HRESULT* phrStatus) PURE;
    STDMETHOD(GetExitCode)(DWORD* pdwExitCode) PURE;
    STDMETHOD(SetComment)(LPCWSTR pwszComment) PURE;
    STDMETHOD(GetComment)(LPWSTR* ppwszComment) PURE;
    STDMETHOD(SetCreator)(LPCWSTR pwszCreator) PURE;
    STDMETHOD(GetCreator)(LPWSTR* ppwszCreator) PURE;
    STDMETHOD(SetWorkItemData)(WORD cbData, BYTE rgbData[]) PURE;
    STDMETHOD(GetWorkItemData)(WORD* pcbData, BYTE** prgbData) PURE;
    STDMETHOD(SetErrorRetryCount)(WORD wRetryCount) PURE;
    STDMETHOD(GetErrorRetryCount)(WORD* pwRetryCount) PURE;
    STDMETHOD(SetErrorRetryInterval)(WORD wRetryInterval) PURE;
    STDMETHOD(GetErrorRetryInterval)(WORD* pwRetryInterval) PURE;
    STDMETHOD(SetFlags)(DWORD dwFlags) PURE;
    STDMETHOD(GetFlags)(DWORD* pdwFlags) PURE;
    STDMETHOD(SetAccountInformation)(LPCWSTR pwszAccountName, LPCWSTR pwszPassword) PURE;
    STDMETHOD(GetAccountInformation)(LPWSTR* ppwszAccountName) PURE;
};

interface ITask : public IScheduledWorkItem {
    STDMETHOD(SetApplicationName)(LPCWSTR pwszApplicationName) PURE;
    STDMETHOD(GetApplicationName)(LPWSTR* ppwszApplicationName) PURE;
    STDMETHOD(SetParameters)(LPCWSTR pwszParameters) PURE;
    STDMETHOD(GetParameters)(LPWSTR* ppwszParameters) PURE;
    STDMETHOD(SetWorkingDirectory)(LPCWSTR pwszWorkingDirectory) PURE;
    STDMETHOD(GetWorkingDirectory)(LPWSTR* ppwszWorkingDirectory) PURE;
    STDMETHOD(SetPriority)(DWORD dwPriority) PURE;
    STDMETHOD(GetPriority)(DWORD* pdwPriority) PURE;
    STDMETHOD(SetTaskFlags)(DWORD dwFlags) PURE;
    STDMETHOD(GetTaskFlags)(DWORD* pdwFlags) PURE;
    STDMETHOD(SetMaxRunTime)(DWORD dwMaxRunTimeMS) PURE;
    STDMETHOD(GetMaxRunTime)(DWORD* pdwMaxRunTimeMS) PURE;
};

interface IEnumWorkItems : public IUnknown {
    // Each name (the task's file name, "Name.job") and the array are the caller's to free
    // with CoTaskMemFree.
    STDMETHOD(Next)(ULONG celt, LPWSTR** rgpwszNames, ULONG* pceltFetched) PURE;
    STDMETHOD(Skip)(ULONG celt) PURE;
    STDMETHOD(Reset)() PURE;
    STDMETHOD(Clone)(IEnumWorkItems** ppEnumWorkItems) PURE;
};

interface ITaskScheduler : public IUnknown {
    STDMETHOD(SetTargetComputer)(LPCWSTR pwszComputer) PURE;
    STDMETHOD(GetTargetComputer)(LPWSTR* ppwszComputer) PURE;
    STDMETHOD(Enum)(IEnumWorkItems** ppEnumWorkItems) PURE;
    STDMETHOD(Activate)(LPCWSTR pwszName, REFIID riid, IUnknown** ppUnk) PURE;
    STDMETHOD(Delete)(LPCWSTR pwszName) PURE;
    STDMETHOD(NewWorkItem)
    (LPCWSTR pwszTaskName, REFCLSID rclsid, REFIID riid, IUnknown** ppUnk) PURE;
    STDMETHOD(AddWorkItem)(LPCWSTR pwszTaskName, IScheduledWorkItem* pWorkItem) PURE;
    STDMETHOD(IsOfType)(LPCWSTR pwszName, REFIID riid) PURE;
};

typedef enum _TASKPAGE {
    TASKPAGE_TASK = 0,
    TASKPAGE_SCHEDULE = 1,
    TASKPAGE_SETTINGS = 2,
} TASKPAGE;

interface IProvideTaskPage : public IUnknown {
    STDMETHOD(GetPage)(TASKPAGE tpType, BOOL fPersistChanges, HPROPSHEETPAGE* phPage) PURE;
};
