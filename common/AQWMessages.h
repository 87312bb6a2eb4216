// The registered messages between the deliverables and with outside programs, by
// name; each program registers the names it uses.
#pragma once

#define AQW_MSG_PWR_STATUS_REQUEST "WM_AQW_PWR_STATUS_REQUEST"
#define AQW_MSG_PWR_STATUS "WM_AQW_PWR_STATUS"
#define AQW_MSG_HOLD_TIME "WM_AQW_HOLD_TIME"
#define AQW_MSG_PROFILE_CHANGE "WM_AQW_PROFILE_CHANGE"
#define AQW_MSG_ALARM_TASK "WM_AQW_ALARM_TASK"
#define AQW_MSG_ARVENTO_SCHEME "WM_ARVENTO_SCHEME"
#define AQW_MSG_HIBERNATE "WM_AQW_HIBERNATE"
#define AQW_MSG_PROFILE_MANAGER "WM_AQW_PROFILE_MANAGER"
#define AQW_MSG_PEAK_SHIFT "PeakShift_SchemeChange_Message"

// The main window's class and title, by which the other programs find it.
#define AQW_MAIN_CLASS "AQWMainClass"
#define AQW_MAIN_TITLE "AQWMainWnd"
