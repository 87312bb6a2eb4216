// quellwatt tasks: the work items of the machine's task folder (C:\WINDOWS\Tasks), one
// per .job file, with the program and arguments each would start. A job file that does
// not parse is named on standard error (exit 1); the rest are listed all the same.
#include <mstask.h>

#include <iostream>
#include <string>

#include "Command.h"
#include "kernel/CodePage.h"
#include "kernel/Machine.h"
#include "tasks/TaskFolder.h"

namespace qw::cli {
namespace {

// Job files are read one at a time, and a failed read does not stop the loop: its name and reason
// go into a separate pair of strings. What could be read is therefore printed first, and the
// failure is raised at the end.
int Run(const std::vector<std::string>& args, const Options& options) {
    if (!args.empty()) throw UsageError("tasks takes no arguments");
    std::string error;
    // Checked before the folder is touched, so a missing machine is reported with its own reason
    // and not as an unreadable folder.
    if (Machine::TryCurrent(&error) == nullptr) throw Failure(error);
    std::vector<tasks::FolderJob> jobs;
    DWORD code = 0;
    if (!tasks::ListJobs(&jobs, &code))
        throw Failure("the task folder " + codepage::AnsiToUtf8(tasks::FolderWindowsPath()) +
                      " cannot be read: error " + std::to_string(code));
    std::string text, json, unreadable, unreadableJson;
    for (const tasks::FolderJob& entry : jobs) {
        tasks::Job job;
        std::string why;
        if (!tasks::ReadJobFile(entry.name, &job, &why)) {
            unreadable += (unreadable.empty() ? "" : ", ") + entry.name + " (" + why + ")";
            // The std::string around the separator is needed: the conditional yields a plain char
            // pointer, and two of those cannot be joined with +.
            unreadableJson += std::string(unreadableJson.empty() ? "" : ",") +
                              "{\"name\":" + JsonString(entry.name) +
                              ",\"reason\":" + JsonString(why) + "}";
            continue;
        }
        std::string program = codepage::WideToUtf8(job.application);
        std::string arguments = codepage::WideToUtf8(job.parameters);
        std::string directory = codepage::WideToUtf8(job.workingDirectory);
        bool disabled = job.flags & TASK_FLAG_DISABLED;
        // One tab-separated line per job. An empty program shows as "(no program)" here, while the
        // JSON below keeps the empty string.
        text += entry.name + "\t" + (program.empty() ? "(no program)" : program) +
                (arguments.empty() ? "" : " " + arguments) + (disabled ? "\t(disabled)" : "") +
                "\n";
        json += std::string(json.empty() ? "" : ",") + "{\"name\":" + JsonString(entry.name) +
                ",\"program\":" + JsonString(program) + ",\"arguments\":" + JsonString(arguments) +
                ",\"workingDirectory\":" + JsonString(directory) +
                ",\"disabled\":" + (disabled ? "true" : "false") + "}";
    }
    if (options.json)
        std::cout << "{\"folder\":" << JsonString(codepage::AnsiToUtf8(tasks::FolderWindowsPath()))
                  << ",\"tasks\":[" << json << "],\"unreadable\":[" << unreadableJson << "]}\n";
    else
        std::cout << text;
    if (!unreadable.empty()) {
        // Standard output is flushed before the throw, so the list of good jobs is out ahead of
        // the error message.
        std::cout.flush();
        throw Failure("cannot read " + unreadable);
    }
    return kOk;
}

Registration registration{
    {"tasks",
     "tasks\tthe work items of the task folder C:\\WINDOWS\\Tasks (one per .job file) with the "
     "program and arguments each starts",
     Run}};

}  // namespace
}  // namespace qw::cli
