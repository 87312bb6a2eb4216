// The numbers of the task's property pages (TaskPages.rc) and of their controls, for the
// pages' code and for programs that find the controls by number.
#pragma once

#define IDD_TASK_PAGE 101
#define IDD_SCHEDULE_PAGE 102
#define IDD_SETTINGS_PAGE 103
#define IDD_SET_PASSWORD 104

// The task page
#define IDC_RUN 1001
#define IDC_BROWSE 1002
#define IDC_START_IN 1003
#define IDC_COMMENT 1004
#define IDC_RUN_AS 1005
#define IDC_SET_PASSWORD 1006
#define IDC_ENABLED 1007

// The schedule page
#define IDC_TRIGGER_KIND 1101
#define IDC_START_TIME 1102
#define IDC_START_DATE 1103
#define IDC_TRIGGER_TEXT 1104

// The settings page
#define IDC_DELETE_WHEN_DONE 1201
#define IDC_STOP_AFTER 1202
#define IDC_STOP_HOURS 1203
#define IDC_STOP_MINUTES 1204
#define IDC_IDLE_ONLY 1205
#define IDC_IDLE_MINUTES 1206
#define IDC_IDLE_DEADLINE 1207
#define IDC_KILL_ON_IDLE_END 1208
#define IDC_NO_BATTERY_START 1209
#define IDC_KILL_ON_BATTERY 1210
#define IDC_WAKE 1211

// The password dialog
#define IDC_PASSWORD 1301
#define IDC_CONFIRM 1302
