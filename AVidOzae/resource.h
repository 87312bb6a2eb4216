// Resource numbers of AVidOzae.cpl (rc-safe: only #define lines).
#pragma once

// Icons: 1 the applet, 2..9 the built-in profiles' icons (a profile reference
// "AVidOzae.cpl,N" with N 1..8 names icon N + 1).
#define IDI_APPLET 1
#define IDI_PROFILE_FIRST 2
#define IDI_BATTERY 144
#define IDI_MAINS 161
#define IDI_MESSAGE 213
#define IDI_TAB_ACTION 220
#define IDI_TAB_BASIC 222

// Bitmaps of the main dialog's header band.
#define IDB_HEADER_LEFT 131
#define IDB_HEADER_MIDDLE 132
#define IDB_HEADER_RIGHT 133

// Dialog templates.
#define IDD_MAIN_SHEET 102
#define IDD_PROFILE_LIST 129
#define IDD_BASIC_PAGE 130
#define IDD_ACTION_PAGE 160
#define IDD_OPTIONS 184
#define IDD_MESSAGE 217
#define IDD_CONFIRM 218

// Strings.
#define IDS_MINUTE_ONE 35
#define IDS_HOUR_ONE 36
#define IDS_NEVER 37
#define IDS_APPLET_NAME 86
#define IDS_APPLET_INFO 87
#define IDS_POWER_OPTIONS_NT 88
#define IDS_POWER_OPTIONS_9X 89
#define IDS_NOT_LOADED 90
#define IDS_NO_ACCESS_CAPTION 93
#define IDS_NO_ACCESS 94
#define IDS_SOURCE 95
#define IDS_SOURCE_MAINS 96
#define IDS_SOURCE_BATTERY 97
#define IDS_HOLD_MINUTE_ONE 98
#define IDS_HOLD_HOUR_ONE 99
#define IDS_HOLD_DAY_ONE 100
#define IDS_TOO_MANY_PROFILES 104
#define IDS_EXPORT_DONE 124
#define IDS_IMPORT_DONE 126
#define IDS_NOT_APPLICABLE 128
#define IDS_EXPORT_UNAPPLIED 130
#define IDS_MINUTES 131
#define IDS_HOURS 132
#define IDS_DAYS 133
#define IDS_CONFIRM_SAVE 136
#define IDS_PEAK_SHIFT 139
#define IDS_EXPORT_OPTIONS 140

// Controls of the main dialog.
#define IDC_APPLY 1000
#define IDC_NEW_PROFILE 1001
#define IDC_OPTIONS 1002
#define IDC_TAB_BASIC 1003
#define IDC_TAB_ACTION 1004
#define IDC_STATUS_BAR 4368

// Controls of the message dialogs.
#define IDC_MESSAGE_ICON 1080
#define IDC_MESSAGE_TEXT 1081
#define IDC_CONFIRM_TEXT 1082

// Controls of the options dialog.
#define IDC_OPT_STANDARD_AC 1053
#define IDC_OPT_STANDARD_DC 1054
#define IDC_OPT_PROFILES_GROUP 1068
#define IDC_OPT_AUTOCHANGE 1070
#define IDC_OPT_LIMITED_USERS 1071
#define IDC_OPT_PER_PROFILE 1072
#define IDC_OPT_DC_LABEL 1073
#define IDC_OPT_AC_LABEL 1074
#define IDC_OPT_EXPORT 1097
#define IDC_OPT_IMPORT 1098
#define IDC_OPT_TRANSFER_GROUP 1131
#define IDC_OPT_TRAY_GROUP 1132
#define IDC_OPT_TRAY_ICON 1133
#define IDC_OPT_TRAY_PROFILE 1134
#define IDC_OPT_AUTO_FRAME 1137

// Status fields of the profile list page.
#define IDC_STATUS_SOURCE_ICON 1012
#define IDC_STATUS_SOURCE 1013
#define IDC_STATUS_CHARGE_CAPTION 1014
#define IDC_STATUS_CHARGE 1015
#define IDC_STATUS_STANDBY_CAPTION 1016
#define IDC_STATUS_STANDBY 1017
#define IDC_STATUS_HIBERNATE_CAPTION 1018
#define IDC_STATUS_HIBERNATE 1019
