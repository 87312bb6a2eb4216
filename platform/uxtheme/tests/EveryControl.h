// The numbers of the dialog with every control kind (EveryControl.rc).
#pragma once

#define IDD_EVERY_CONTROL 500
#define IDC_EC_GROUP 501
#define IDC_EC_CHECK 502
#define IDC_EC_RADIO1 503
#define IDC_EC_RADIO2 504
#define IDC_EC_LABEL 505
#define IDC_EC_EDIT 506
#define IDC_EC_COMBO 507
#define IDC_EC_LIST 508
#define IDC_EC_SLIDER 509
#define IDC_EC_VIEW 510
#define IDC_EC_STATUS 511
#define IDC_EC_DISABLED 512
