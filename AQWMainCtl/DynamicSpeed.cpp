#include "DynamicSpeed.h"

#include "MainCtl.h"

int HandOffForMode(CMainCtl& ctl, USHORT usProcessorMode, USHORT* pusProcessorSpeed) {
    switch (usProcessorMode) {
        case 0:
        case 1:
            // The gate stays closed: a fixed level is not the thread's to move.
            ctl.m_EHSS.CloseGate();
            return ctl.m_Hardware.SetCPULevel(pusProcessorSpeed) ? 1 : 0;
        case 2:
            return HandOffToMonitor(ctl, *pusProcessorSpeed);
        default:
            return 1;
    }
}

int HandOffToMonitor(CMainCtl& ctl, USHORT usProcessorSpeed) {
    CEHSSState& ehss = ctl.m_EHSS;
    ehss.CloseGate();
    ehss.usTopLevel = usProcessorSpeed;
    ehss.usCurrentLevel = CEHSSState::kFloorLevel;
    USHORT usLevel = CEHSSState::kFloorLevel;
    if (!ctl.m_Hardware.SetCPULevel(&usLevel)) return 0;
    ehss.OpenGate();
    return 1;
}
