// The dynamic-speed hand-off of Windows 2000: the monitor thread moves the processor between
// the floor level and the profile's top level while its gate is open.
#pragma once

#include <wintypes.h>

class CMainCtl;

// The processor-mode group (MODIFY_PROCESSOR_MODE): modes 0 and 1 close the gate and set the
// level; mode 2 hands the processor to the thread; other modes change nothing.
int HandOffForMode(CMainCtl& ctl, USHORT usProcessorMode, USHORT* pusProcessorSpeed);
// Mode 2: close the gate, top level = the speed, current level = the floor; set the floor
// level and open the gate again. A failed level leaves the gate closed.
int HandOffToMonitor(CMainCtl& ctl, USHORT usProcessorSpeed);
