#include "tasks/scheduler/TriggerText.h"

#include <cstdio>

namespace qw::tasks::scheduler {
namespace {

const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kWeeks[] = {"first", "second", "third", "fourth", "last"};

// "Mon, Wed" of the day bits (bit 0 Sunday).
std::string Days(WORD bits) {
    std::string text;
    for (int i = 0; i < 7; ++i) {
        if (!(bits & (1u << i))) continue;
        if (!text.empty()) text += ", ";
        text += kDays[i];
    }
    return text.empty() ? "no day" : text;
}

// "every month" or "Jan, Jul".
std::string Months(WORD bits) {
    if ((bits & 0xFFF) == 0xFFF) return "every month";
    std::string text;
    for (int i = 0; i < 12; ++i) {
        if (!(bits & (1u << i))) continue;
        if (!text.empty()) text += ", ";
        text += kMonths[i];
    }
    return text.empty() ? "no month" : text;
}

// "1, 15" of the day-of-month bits (bit 0 the 1st).
std::string MonthDays(DWORD bits) {
    std::string text;
    for (int i = 0; i < 31; ++i) {
        if (!(bits & (1ul << i))) continue;
        if (!text.empty()) text += ", ";
        text += std::to_string(i + 1);
    }
    return text.empty() ? "no day" : text;
}

std::string Every(WORD interval, const char* one, const char* many) {
    if (interval <= 1) return std::string("every ") + one;
    return "every " + std::to_string(interval) + " " + many;
}

}  // namespace

std::string TimeText(WORD hour, WORD minute) {
    char text[16];
    std::snprintf(text, sizeof text, "%u:%02u %s", hour % 12 == 0 ? 12u : hour % 12u,
                  static_cast<unsigned>(minute), hour < 12 ? "AM" : "PM");
    return text;
}

std::string DateText(WORD year, WORD month, WORD day) {
    char text[24];
    std::snprintf(text, sizeof text, "%u/%u/%u", static_cast<unsigned>(month),
                  static_cast<unsigned>(day), static_cast<unsigned>(year));
    return text;
}

std::string DescribeTrigger(const TASK_TRIGGER& t) {
    const std::string at = "At " + TimeText(t.wStartHour, t.wStartMinute);
    const std::string starting = ", starting " + DateText(t.wBeginYear, t.wBeginMonth, t.wBeginDay);
    std::string text;
    switch (t.TriggerType) {
        case TASK_TIME_TRIGGER_ONCE:
            return at + " on " + DateText(t.wBeginYear, t.wBeginMonth, t.wBeginDay);
        case TASK_TIME_TRIGGER_DAILY:
            text = at + " " + Every(t.Type.Daily.DaysInterval, "day", "days") + starting;
            break;
        case TASK_TIME_TRIGGER_WEEKLY:
            text = at + " every " + Days(t.Type.Weekly.rgfDaysOfTheWeek) + " of " +
                   Every(t.Type.Weekly.WeeksInterval, "week", "weeks") + starting;
            break;
        case TASK_TIME_TRIGGER_MONTHLYDATE:
            text = at + " on day " + MonthDays(t.Type.MonthlyDate.rgfDays) + " of " +
                   Months(t.Type.MonthlyDate.rgfMonths) + starting;
            break;
        case TASK_TIME_TRIGGER_MONTHLYDOW: {
            WORD week = t.Type.MonthlyDOW.wWhichWeek;
            const char* which = week >= 1 && week <= 5 ? kWeeks[week - 1] : "?";
            text = at + " on the " + which + " " + Days(t.Type.MonthlyDOW.rgfDaysOfTheWeek) +
                   " of " + Months(t.Type.MonthlyDOW.rgfMonths) + starting;
            break;
        }
        case TASK_EVENT_TRIGGER_ON_IDLE:
            return "When computer is idle";
        case TASK_EVENT_TRIGGER_AT_SYSTEMSTART:
            return "At system startup";
        case TASK_EVENT_TRIGGER_AT_LOGON:
            return "At logon";
        default:
            return "Unknown trigger";
    }
    if (t.rgFlags & TASK_TRIGGER_FLAG_HAS_END_DATE)
        text += ", ending " + DateText(t.wEndYear, t.wEndMonth, t.wEndDay);
    return text;
}

}  // namespace qw::tasks::scheduler
