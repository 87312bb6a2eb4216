#include "ProcessorThrottle.h"

#include <winnt_power.h>

bool ThrottleOfMode(USHORT usProcessorMode, BYTE* pThrottle) {
    switch (usProcessorMode) {
        case 0:
        case 1:
            *pThrottle = PO_THROTTLE_NONE;
            return true;
        case 2:
            *pThrottle = PO_THROTTLE_ADAPTIVE;
            return true;
        default:
            return false;
    }
}

bool ThrottleOfSpeed(USHORT usProcessorSpeed, USHORT usProcessorMode, BYTE* pThrottle) {
    switch (usProcessorSpeed) {
        case 1:
        case 2:
        case 3:
            *pThrottle = PO_THROTTLE_CONSTANT;
            return true;
        case 4:
            return ThrottleOfMode(usProcessorMode, pThrottle);
        default:
            return false;
    }
}
