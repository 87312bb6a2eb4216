// AQWInit.exe's resource numbers: the same in its English and Japanese tables.
#pragma once

#define IDS_CAPTION 1
#define IDS_CONFIRM 2
#define IDS_INVALID_PARAMETER 3
#define IDS_REGISTRY_NOT_DELETED 5
#define IDS_NOT_INSTALLED 6
#define IDS_UNEXPECTED 7
#define IDS_COMPLETED 8
#define IDS_HELP_NOT_RENAMED 10
#define IDS_FILTER_PROGRAMS 11
#define IDS_FILTER_ALL 12
#define IDS_INVALID_FILE 13

// The wizard's pages and their controls.
#define IDD_PAGE_INTRO 102
#define IDD_PAGE_LINK 103
#define IDD_PAGE_ENERGY_STAR 104
#define IDC_LINK_TEXT 1003
#define IDC_LINK_LABEL 1000
#define IDC_LINK_EDIT 1001
#define IDC_LINK_BROWSE 1002
#define IDC_INTRO_TEXT 1004
#define IDC_ENERGY_TEXT 1007
#define IDC_ENERGY_BIOS 1009
#define IDC_ENERGY_CUSTOM 1010
#define IDC_STANDBY_LABEL 1015
#define IDC_STANDBY_NEVER 1020
#define IDC_STANDBY_15 1021
#define IDC_STANDBY_30 1022
