// Resource numbers of AQWMain.exe.
#pragma once

#define IDR_MAINFRAME 128  // the program's icon

#define IDS_CAPTION 1  // "Утилита ARVENTO Quellwatt"
#define IDS_TIP_NO_BATTERY 2
#define IDS_TIP 3
#define IDS_SOURCE_BATTERY 4
#define IDS_SOURCE_MAINS 5
#define IDS_SOURCE_UNKNOWN 6
#define IDS_NOT_SUPPORTED_OS 7
#define IDS_ALREADY_RUNNING 8
#define IDS_CHARGE_UNKNOWN 10
#define IDS_PEAK_SHIFT_REFUSED 11
#define IDS_HIBERNATION_ON 16   // "Вкл.": the toggle while hibernation is off
#define IDS_HIBERNATION_OFF 17  // "Откл.": the toggle while hibernation is on
#define IDS_HIBERNATION 18      // the hibernation popup's text
#define IDS_NO_COMMON_MODULES 19

// The tray menus and their pictures.
#define IDR_TRAY_LEFT 130
#define IDR_TRAY_RIGHT 145
#define IDI_TITLE_LEFT 134  // 131x21, the title's left part
#define IDI_CHECK 135       // 7x7, before the active profile
#define IDI_ACTIONS 136     // 81x21, the action page's item
#define IDI_BASIC 137       // 81x21, the basic page's item
#define IDI_PROFILES 138    // 81x21, the profiles' header
#define IDI_TITLE_FILL 139  // 101x21, the title's rest, stretched

#define IDD_HOTKEY 131
#define IDD_ABOUT 146
#define IDC_ABOUT_VERSION 1001

// Items of the tray menus.
#define ID_TRAY_TITLE 32771
#define ID_TRAY_BASIC 32772
#define ID_TRAY_ACTIONS 32773
#define ID_TRAY_PROFILES 32774
#define ID_TRAY_SEPARATOR_LEFT 32776
#define ID_TRAY_HELP 32778
#define ID_TRAY_ABOUT 32779
#define ID_TRAY_HIBERNATION 32780
#define ID_TRAY_SETTINGS 32781
#define ID_TRAY_SEPARATOR_RIGHT 32785
