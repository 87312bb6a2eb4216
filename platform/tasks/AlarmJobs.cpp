#include "tasks/AlarmJobs.h"

#include <errhandlingapi.h>
#include <handleapi.h>
#include <processenv.h>
#include <processthreadsapi.h>
#include <winerror.h>

#include <string>
#include <vector>

#include "kernel/CodePage.h"
#include "kernel/EventsLog.h"
#include "tasks/TaskFolder.h"

namespace qw::tasks {
namespace {

std::string Expand(const std::string& text) {
    if (text.empty()) return text;
    DWORD size = ExpandEnvironmentStringsA(text.c_str(), nullptr, 0);
    if (size == 0) return text;
    std::vector<char> out(size);
    DWORD written = ExpandEnvironmentStringsA(text.c_str(), out.data(), size);
    if (written == 0 || written > size) return text;
    return std::string(out.data());
}

}  // namespace

const char* AlarmJobName(AlarmKind kind) {
    return kind == AlarmKind::kLow ? "Low Battery Alarm Program" : "Critical Battery Alarm Program";
}

DWORD RunAlarmJob(AlarmKind kind) {
    const std::string name = AlarmJobName(kind);
    events::Line line(kind == AlarmKind::kLow ? "alarm program low" : "alarm program critical");
    Job job;
    std::string why;
    if (!ReadJobFile(name, &job, &why)) {
        if (why == "no such task")
            line.Add("result", "no_job").Quoted("job", name);
        else
            line.Add("result", "unreadable").Quoted("job", name).Quoted("reason", why);
        events::Record(line);
        return 0;
    }
    if (job.flags & TASK_FLAG_DISABLED) {
        events::Record(line.Add("result", "disabled").Quoted("job", name));
        return 0;
    }
    std::string program;
    DWORD error = 0;
    DWORD pid = StartJobProgram(job, &program, &error);
    if (program.empty()) {
        events::Record(line.Add("result", "no_program").Quoted("job", name));
        return 0;
    }
    if (pid == 0) {
        events::Record(line.Add("result", "failed")
                           .Add("error", error)
                           .Quoted("job", name)
                           .Add("program", program));
        return 0;
    }
    events::Record(
        line.Add("result", "started").Add("pid", pid).Quoted("job", name).Add("program", program));
    return pid;
}

DWORD StartJobProgram(const Job& job, std::string* program, DWORD* error) {
    *program = Expand(codepage::WideToAnsi(job.application));
    if (program->empty()) {
        *error = ERROR_FILE_NOT_FOUND;
        return 0;
    }
    std::string commandLine = "\"" + *program + "\"";
    if (!job.parameters.empty()) commandLine += " " + codepage::WideToAnsi(job.parameters);
    std::string directory = Expand(codepage::WideToAnsi(job.workingDirectory));

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        directory.empty() ? nullptr : directory.c_str(), &startup, &process)) {
        *error = GetLastError();
        return 0;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return process.dwProcessId;
}

}  // namespace qw::tasks
