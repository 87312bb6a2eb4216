// The machine's task folder, %SystemRoot%\Tasks (C:\WINDOWS\Tasks): one .job file per
// work item, the task's name being the file's name without ".job". Names compare without
// regard to case, as Windows compares file names, and keep the spelling they were given.
// Names here are UTF-8 (the host's file names).
#pragma once

#include <wintypes.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tasks/JobFile.h"

namespace qw::tasks {

// "C:\WINDOWS\Tasks": the Windows directory's Tasks folder.
std::string FolderWindowsPath();
// Its place on the host; false with a Windows error when the machine has none.
bool FolderHost(std::filesystem::path* host, DWORD* error);

struct FolderJob {
    std::string name;  // "Low Battery Alarm Program"
    std::filesystem::path host;
};

// The folder's .job files in name order (without regard to case); what else the
// folder holds is no work item. False with the error when the folder cannot be read.
bool ListJobs(std::vector<FolderJob>* jobs, DWORD* error);

// The host path of the task's file as the folder spells it; false when there is none.
bool FindJob(const std::string& name, std::filesystem::path* host);

// Reads the task's file. False with `why`: "no such task", the reason it does not
// parse (JobFile.h), or why it could not be read.
bool ReadJobFile(const std::string& name, Job* job, std::string* why);

// Writes the task's file whole (a new file renamed into place, so that a reader never
// sees half a job), under the spelling it already has. False with the Windows error:
// ERROR_INVALID_PARAMETER for a job that does not fit a job file (JobFile.h).
bool WriteJobFile(const std::string& name, const Job& job, DWORD* error);

// The same for a job file anywhere on the machine, by its host path.
bool ReadJobAt(const std::filesystem::path& host, Job* job, std::string* why);
bool WriteJobAt(const std::filesystem::path& host, const Job& job, DWORD* error);

// Whether `name` can be a task's name: a file name without \ / : * ? " < > | or
// control characters, not empty, not "." or "..".
bool IsTaskName(const std::string& name);

}  // namespace qw::tasks
