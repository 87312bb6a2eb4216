// The numbers of the user layer tests' resources (UserTests.rc).
#pragma once

// Each dialog starts a new hundred and its controls count up from there: 401 to 403 belong to
// dialog 400.
#define IDD_SETTINGS 100
#define IDC_NAME_LABEL 101
#define IDC_NAME 102
#define IDC_DIM 103
#define IDC_SOURCE 104
#define IDC_MAINS 105
#define IDC_BATTERY 106
#define IDC_HELPBUTTON 107
#define IDC_PERCENT 108

#define IDD_PAGE 200
#define IDC_PAGE_EDIT 201
#define IDC_PAGE_CHECK 202

#define IDD_CLASSIC 300
#define IDC_CLASSIC_EDIT 301

#define IDD_LISTS 400
#define IDC_LISTS_LIST 401
#define IDC_LISTS_COMBO 402
#define IDC_LISTS_BAR 403
