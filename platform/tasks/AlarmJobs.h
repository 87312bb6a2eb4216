// The live alarm jobs: when a battery alarm goes off with POWER_LEVEL_USER_NOTIFY_EXEC
// in force, the power manager runs the work item "Low Battery Alarm Program" or
// "Critical Battery Alarm Program" of the task folder. Its program starts as a process
// of the machine (CreateProcessA: the job's application name, quoted, then its
// parameters; its working directory when it names one; environment strings expanded in
// both), and the start is one events.log line beside CreateProcessA's own "start":
//
//     alarm program low result=started pid=4251 job="Low Battery Alarm Program" program=C:\x.exe
//     alarm program critical result=no_job job="Critical Battery Alarm Program"
//
// Other results: disabled (TASK_FLAG_DISABLED), no_program (an empty application name),
// unreadable (with reason="..."), failed (with error=N, CreateProcessA's last error).
#pragma once

#include <wintypes.h>

#include <string>

#include "tasks/JobFile.h"

namespace qw::tasks {

enum class AlarmKind { kLow, kCritical };

// "Low Battery Alarm Program", "Critical Battery Alarm Program".
const char* AlarmJobName(AlarmKind kind);

// Starts the program of the kind's live job; its process id, or 0 when none started.
DWORD RunAlarmJob(AlarmKind kind);

// Starts the job's program as above: its process id, or 0 with CreateProcessA's last
// error (ERROR_FILE_NOT_FOUND for an empty application name). `program` gets the
// program's expanded Windows path.
DWORD StartJobProgram(const Job& job, std::string* program, DWORD* error);

}  // namespace qw::tasks
