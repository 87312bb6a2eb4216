// The program linked to the "DVD playback" profile, the sixth of the profile list. A list
// of fewer than six profiles has none: its link reads empty and setting it does nothing.
#pragma once

#include <string>
#include <vector>

#include "AQWProfile.h"

std::string LinkedProgram(const std::vector<AQW_PROFILE>& list);
void SetLinkedProgram(std::vector<AQW_PROFILE>* pList, const std::string& path);
