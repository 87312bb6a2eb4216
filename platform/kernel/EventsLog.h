// The machine's events.log: what the emulated OS did that a person would notice
// (a standby, an alarm, a program started ...), one line per event:
//
//     2026-12-18 15:09:17.123 pid=4242 quellwatt suspend state=standby force=0 wake=1
//
// local time with milliseconds, the process id, the program's file name, then the event:
// a word naming it and its details as key=value pairs. A line is at most 1024 bytes and is
// written with one write to a file opened with O_APPEND, so the lines of processes that
// write at once never mix.
#pragma once

#include <string_view>

namespace qw::events {

// Appends the event ("suspend state=standby ..."); control characters become spaces.
// Never throws; false when there is no machine or the line could not be written.
bool Record(std::string_view event);

}  // namespace qw::events
