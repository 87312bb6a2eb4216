// Resource numbers of AQWAddin.dll.
#pragma once

#define IDS_PROJNAME 100
#define IDS_CTRLNAME 101
#define IDR_VPMCTRL 101
