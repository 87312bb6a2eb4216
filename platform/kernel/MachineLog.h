// The machine's line logs: events.log (what the emulated OS did that a person would notice,
// kernel/EventsLog.h) and platform.log (what the stand-in refused, kernel/Unsupported.h).
// Both have one line per entry:
//
//     2026-12-18 15:09:17.123 pid=4242 quellwatt suspend state=standby force=0 wake_events=1
//
// local time with milliseconds, the process id, the program's file name, then the text. A
// line is at most 1024 bytes and is written with one write to a file opened with O_APPEND,
// so the lines of processes that write at once never mix.
#pragma once

#include <string_view>

namespace qw::logs {

enum class Log { kEvents, kPlatform };

// Appends the text as one line of the log; control characters become spaces. Never throws
// and keeps errno; false when there is no machine or the line could not be written.
bool Append(Log log, std::string_view text);

}  // namespace qw::logs
