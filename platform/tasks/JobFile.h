// The Task Scheduler 1.0 .job file: one work item, as the scheduler writes it into the
// task folder. Little-endian throughout:
//
//   fixed-length section, 68 bytes
//     0 product version   2 file version (1)   4 job uuid (16)
//    20 offset of the application name's length   22 offset of the trigger count
//    24 error retry count   26 error retry interval   28 idle deadline   30 idle wait
//    32 priority   36 maximum run time (ms)   40 exit code   44 status   48 flags
//    52 run date (SYSTEMTIME, 16)
//   variable-length section
//     running instance count (2), then five texts: application name, parameters,
//     working directory, author, comment — each a character count (with the
//     terminating null; 0 for an empty text) and that many UTF-16 characters —, user
//     data (size 2 + bytes), reserved data (size 2 + bytes, 8: start error and task
//     flags), trigger count (2) and the triggers (TASK_TRIGGER, 48 bytes each), then
//     an optional job signature, kept as it is.
#pragma once

#include <guiddef.h>
#include <mstask.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qw::tasks {

struct Job {
    WORD productVersion = 0x0501;  // the Windows version that wrote it (XP)
    WORD fileVersion = 1;
    GUID uuid{};
    WORD errorRetryCount = 0;
    WORD errorRetryInterval = 0;
    WORD idleDeadline = 60;        // minutes
    WORD idleWait = 10;            // minutes
    DWORD priority = 0x20;         // NORMAL_PRIORITY_CLASS
    DWORD maxRunTime = 259200000;  // 72 hours
    DWORD exitCode = 0;
    HRESULT status = SCHED_S_TASK_HAS_NOT_RUN;
    DWORD flags = 0;  // TASK_FLAG_*
    SYSTEMTIME runDate{};
    WORD runningInstances = 0;
    std::u16string application;
    std::u16string parameters;
    std::u16string workingDirectory;
    std::u16string author;
    std::u16string comment;
    std::vector<uint8_t> userData;
    std::vector<uint8_t> reservedData;
    std::vector<TASK_TRIGGER> triggers;
    std::vector<uint8_t> signature;  // whatever follows the triggers
};

constexpr size_t kFixedSectionSize = 68;

// Reads a .job file's bytes. False, with the reason in `why` ("the application name
// runs past the end of the file"), for anything that is not a whole job file; `job` is
// then unchanged.
bool ParseJob(const std::vector<uint8_t>& bytes, Job* job, std::string* why);

// Whether `job` fits a job file: each text below 65535 characters, the user and reserved
// data below 64 KB, fewer than 65536 triggers, and the trigger count at an offset that
// 16 bits can give.
bool FitsJobFile(const Job& job);

// The bytes of the .job file for `job` (the offsets are computed); empty when the job
// does not fit a job file.
std::vector<uint8_t> FormatJob(const Job& job);

// A new work item's job: a fresh uuid, the scheduler's defaults.
Job NewJob();

}  // namespace qw::tasks
