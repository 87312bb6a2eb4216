// The processor settings of a policy as Windows XP's DynamicThrottle. Each map returns false
// when the value leaves the setting as it was read.
#pragma once

#include <wintypes.h>

// usProcessorMode: 0 or 1 none, 2 adaptive.
bool ThrottleOfMode(USHORT usProcessorMode, BYTE* pThrottle);
// usProcessorSpeed: 1 to 3 constant, 4 as the mode says.
bool ThrottleOfSpeed(USHORT usProcessorSpeed, USHORT usProcessorMode, BYTE* pThrottle);
