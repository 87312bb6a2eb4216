// The binary records that every deliverable exchanges.
#pragma once

#include "APwrPolicy.h"
#include "AQWAction.h"
#include "AQWDefaultInfo.h"
#include "AQWProfile.h"
#include "AQWSystemInfo.h"
#include "TimeStepTable.h"
