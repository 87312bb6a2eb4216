// Task Scheduler 1.0: work items ("tasks") kept as .job files in the task folder
// (C:\WINDOWS\Tasks), their triggers, flags and status codes, with the published
// 32-bit layouts.
#pragma once

#include <cstddef>

#include "minwinbase.h"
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
