// Fitting profiles and action blocks to what the machine can do, as the stored
// system information describes it. Pure functions; each returns whether it
// changed anything.
//
//   processor level   1..levels; in automatic control not below the lowest
//                     automatic level
//   cooling           1..3; with two methods the machine offers 1 and 3, and 2
//                     becomes 3 (what the applet's slider shows for it)
//   brightness        1..8
//   standby, hibernation   switched off where the machine does not allow them
//   actions           standby where only hibernation is possible and the other way
//                     round; where neither is, nothing, but shut down for the power
//                     button and the critical alarm; codes out of range become 0;
//                     alarm levels at most 100
#pragma once

#include "AQWRecords.h"

namespace apwrreg {

bool FitAction(AQW_ACTION* action, const AQW_SYSTEM_INFO& machine);
// The settings block with its own action block.
bool FitSettings(AQW_PROFILE_SETTING* settings, const AQW_SYSTEM_INFO& machine);

}  // namespace apwrreg
