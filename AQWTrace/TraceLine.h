// One line of trace.log:
//   2026-12-18 15:09:17.123 pid=4242 tid=4250 AQWMain.exe AQWMain/Policy.cpp:120 level=7[ message]
// local time with milliseconds, process and thread ids, the program's file name, the
// reporting source and line, the level, and for Tracer a message. Spaces and control
// characters inside the program and source names become '_', control characters inside
// the message spaces, so that a line is always one line of seven fields and the message.
#pragma once

#include <cstddef>

namespace aqwtrace {

// The longest line written, newline included; a longer message is cut.
constexpr size_t kMaxLine = 1024;

// Writes the line, ending in a newline, into `out` (kMaxLine bytes) and returns its length.
size_t FormatLine(char* out, const char* source, int line, int level, const char* message) noexcept;

}  // namespace aqwtrace
