// Resource numbers of AQWMain.exe.
#pragma once

#define IDR_MAINFRAME 128  // the program's icon

#define IDS_CAPTION 1  // "Утилита ARVENTO Quellwatt"
#define IDS_NOT_SUPPORTED_OS 7
#define IDS_ALREADY_RUNNING 8
#define IDS_PEAK_SHIFT_REFUSED 11
#define IDS_NO_COMMON_MODULES 19
