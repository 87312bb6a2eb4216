// The trace library AQWTrace.dll, where every deliverable reports a failed step.
// A report is fire and forget: it returns at once on any thread, shows nothing and
// cannot fail; the caller's last error is left as it was.
#pragma once

#include <wintypes.h>

// Levels of a report: 3 after a failed call into the system's own components or a
// failed check, 7 after a failed operating-system call.
#define AQW_TRACE_LEVEL_LOGIC 3
#define AQW_TRACE_LEVEL_OS 7

// Reports a failed step of this source line: AQW_TRACE(7) after a failed system call.
#define AQW_TRACE(level) Verify(__FILE__, __LINE__, (level))

// The library's ordinals, for callers that look its procedures up.
#define AQWTRACE_ORDINAL_TRACER 1
#define AQWTRACE_ORDINAL_REPORT 2
#define AQWTRACE_ORDINAL_SPLITPATH 3

// Ordinal 1: a report with a message (printf format). The product does not call it.
DECLSPEC_EXPORT void WINAPIV Tracer(const char* source, int line, int level, const char* format,
                                    ...) __attribute__((format(printf, 4, 5)));

// Ordinal 2: reports a failed step: the source module's path in the tree, the line, the level.
DECLSPEC_EXPORT void WINAPI Verify(const char* source, int line, int level);

// Ordinal 3: splits a path as the C library's _splitpath does: drive "C:", directory with
// its trailing backslash, file name, extension with its dot. A null output is skipped;
// the others must hold _MAX_DRIVE, _MAX_DIR, _MAX_FNAME and _MAX_EXT characters.
DECLSPEC_EXPORT void WINAPI SplitPath(const char* path, char* drive, char* directory, char* name,
                                      char* extension);

typedef void(WINAPI* AQWTRACE_REPORT)(const char* source, int line, int level);
typedef void(WINAPI* AQWTRACE_SPLITPATH)(const char* path, char* drive, char* directory, char* name,
                                         char* extension);

// The C library's sizes of path parts, terminating null included.
#ifndef _MAX_DRIVE
#define _MAX_DRIVE 3
#endif
#ifndef _MAX_DIR
#define _MAX_DIR 256
#endif
#ifndef _MAX_FNAME
#define _MAX_FNAME 256
#endif
#ifndef _MAX_EXT
#define _MAX_EXT 256
#endif
