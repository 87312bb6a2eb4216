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
