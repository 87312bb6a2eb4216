// The ordinals that the deliverables import AQWTrace.dll's procedures by.
#include <qwexports.h>

#include "AQWTrace.h"

QW_EXPORT_ORDINALS({AQWTRACE_ORDINAL_TRACER, "Tracer"}, {AQWTRACE_ORDINAL_REPORT, "Verify"},
                   {AQWTRACE_ORDINAL_SPLITPATH, "SplitPath"});
