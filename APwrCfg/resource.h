// String identifiers of APwrCfg.dll.
#pragma once

#define IDS_CAPTION 101
#define IDS_SCHEME_NAME 104
#define IDS_METER_REFUSAL 107
