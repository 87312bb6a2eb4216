// The machine's trace.log, opened once on first use and shared by every thread.
#pragma once

#include <cstddef>

namespace aqwtrace {

// Appends `line` (ending in a newline) with one write, so that lines of threads and
// processes writing at once never mix. Dropped when there is no machine or the write fails.
void AppendLine(const char* line, size_t length) noexcept;

// The program's file name ("AQWMain.exe"), as the lines name it.
const char* ProgramName() noexcept;

}  // namespace aqwtrace
