// The numbers of the property sheet tests' resources (SheetTests.rc, lib/ForeignPages.rc).
#pragma once

#define IDD_WIZ_NAME 110
#define IDD_WIZ_READY 111
#define IDD_WIZ_DONE 112
#define IDD_GENERAL 120
// Both the test program and QwSheetPages.dll have a page of this number, each its own.
#define IDD_SHARED 130

#define IDC_NAME 1001
#define IDC_SKIP 1002
#define IDC_READY 1003
#define IDC_DONE_TEXT 1004
#define IDC_GENERAL_CHECK 1005
#define IDC_LOCAL_ONLY 1006
#define IDC_FOREIGN_ONLY 1007
