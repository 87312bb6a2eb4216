// A trigger in words, as the scheduler describes it to a person ("At 9:05 AM every day,
// starting 1/5/2027"), and the names of the kinds of trigger the schedule page offers.
#pragma once

#include <mstask.h>

#include <string>

namespace qw::tasks::scheduler {

std::string DescribeTrigger(const TASK_TRIGGER& trigger);

// "9:05 AM"; "M/D/YYYY".
std::string TimeText(WORD hour, WORD minute);
std::string DateText(WORD year, WORD month, WORD day);

}  // namespace qw::tasks::scheduler
