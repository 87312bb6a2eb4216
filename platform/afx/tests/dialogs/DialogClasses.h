// The numbers of the framework dialog tests' resources (DialogClasses.rc).
#pragma once

#define IDD_NAME 300
#define IDC_NAME_EDIT 301
#define IDC_CHECK_NAME 302
#define IDC_SWATCH 303

#define IDD_STEP1 310
#define IDD_STEP2 311
#define IDD_STEP3 312
#define IDC_STEP_CHECK 313
