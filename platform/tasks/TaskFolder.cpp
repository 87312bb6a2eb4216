/*
 * Maps task names to .job files in the Windows directory's Tasks folder and moves whole jobs
 * between those files and memory. A lookup by name lists the folder afresh and picks the entry
 * that matches without regard to case, so nothing is cached between calls. Reading and writing by
 * name end in the functions that take a host path, and those leave the file format to ParseJob and
 * FormatJob. Host errors are turned into Windows error codes, except in reading, which answers
 * with a text.
 */
#include "tasks/TaskFolder.h"

#include <sysinfoapi.h>
#include <unistd.h>
#include <winerror.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "kernel/CodePage.h"
#include "kernel/WinPath.h"

namespace qw::tasks {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExtension = ".job";

// The name must be longer than the extension: a file called just ".job" would give a task with an
// empty name.
bool EndsWithJob(const std::string& file) {
    return file.size() > kExtension.size() &&
           codepage::EqualNoCaseUtf8(file.substr(file.size() - kExtension.size()), kExtension);
}

// Callers pass an error that is set; a cleared one would come out as ERROR_GEN_FAILURE, not as
// success.
DWORD ErrorOf(const std::error_code& ec) {
    switch (ec.value()) {
        case ENOENT:
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
            return ERROR_ACCESS_DENIED;
        case ENOSPC:
            return ERROR_DISK_FULL;
        default:
            return ERROR_GEN_FAILURE;
    }
}

}  // namespace

std::string FolderWindowsPath() {
    char windows[MAX_PATH] = {};
    UINT size = GetWindowsDirectoryA(windows, sizeof windows);
    // GetWindowsDirectoryA answers 0 on failure and the size it needs when the buffer is too
    // small, so both cases take the fixed path.
    if (size == 0 || size >= sizeof windows) return "C:\\WINDOWS\\Tasks";
    return std::string(windows, size) + "\\Tasks";
}

bool FolderHost(fs::path* host, DWORD* error) {
    paths::Resolved resolved;
    if (!paths::Resolve(FolderWindowsPath(), &resolved, error)) return false;
    if (!resolved.exists || !resolved.isDirectory) {
        *error = ERROR_PATH_NOT_FOUND;
        return false;
    }
    *host = resolved.host;
    return true;
}

bool ListJobs(std::vector<FolderJob>* jobs, DWORD* error) {
    fs::path folder;
    if (!FolderHost(&folder, error)) return false;
    std::error_code ec;
    std::vector<FolderJob> out;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string file = it->path().filename().string();
        // The type check has its own error code, so a file that cannot be examined is skipped and
        // does not end the listing.
        std::error_code kind;
        if (!EndsWithJob(file) || !it->is_regular_file(kind)) continue;
        out.push_back({file.substr(0, file.size() - kExtension.size()), it->path()});
    }
    // A failed step also ends the loop, so this test tells a broken listing from a finished one;
    // `jobs` is untouched on failure.
    if (ec) {
        *error = ErrorOf(ec);
        return false;
    }
    std::sort(out.begin(), out.end(), [](const FolderJob& a, const FolderJob& b) {
        return codepage::FoldUtf8(a.name) < codepage::FoldUtf8(b.name);
    });
    *jobs = std::move(out);
    return true;
}

bool FindJob(const std::string& name, fs::path* host) {
    std::vector<FolderJob> jobs;
    DWORD error = 0;
    if (!IsTaskName(name) || !ListJobs(&jobs, &error)) return false;
    for (const FolderJob& job : jobs)
        if (codepage::EqualNoCaseUtf8(job.name, name)) {
            *host = job.host;
            return true;
        }
    return false;
}

bool ReadJobFile(const std::string& name, Job* job, std::string* why) {
    fs::path host;
    if (!FindJob(name, &host)) {
        *why = "no such task";
        return false;
    }
    return ReadJobAt(host, job, why);
}

bool ReadJobAt(const fs::path& host, Job* job, std::string* why) {
    std::ifstream in(host, std::ios::binary);
    std::vector<uint8_t> bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in || in.bad()) {
        *why = "cannot be read";
        return false;
    }
    return ParseJob(bytes, job, why);
}

bool WriteJobFile(const std::string& name, const Job& job, DWORD* error) {
    if (!IsTaskName(name)) {
        *error = ERROR_INVALID_NAME;
        return false;
    }
    fs::path folder, target;
    if (!FolderHost(&folder, error)) return false;
    // With "Backup.job" in the folder, saving "backup" replaces that file and makes no second one.
    if (!FindJob(name, &target)) target = folder / (name + std::string(kExtension));
    return WriteJobAt(target, job, error);
}

// The temporary file lies in the target's own folder so that the rename stays within one file
// system, and the process id in its name keeps two processes from writing the same one.
bool WriteJobAt(const fs::path& target, const Job& job, DWORD* error) {
    // The temporary file does not end in ".job", so it is never listed as a task.
    fs::path temporary = target.parent_path() / ("." + target.filename().string() + "." +
                                                 std::to_string(getpid()) + ".new");
    // Formatting comes before the file is opened, so a job that does not fit leaves nothing on the
    // disk.
    std::vector<uint8_t> bytes = FormatJob(job);
    if (bytes.empty()) {
        *error = ERROR_INVALID_PARAMETER;
        return false;
    }
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Flushing here brings a write error into the stream's state before the test; in the
        // destructor it would go unnoticed.
        out.flush();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            *error = fs::is_directory(target.parent_path(), ignored) ? ERROR_WRITE_FAULT
                                                                     : ERROR_PATH_NOT_FOUND;
            return false;
        }
    }
    std::error_code ec;
    // The stream is closed by now. The rename replaces an existing target in one step, and if it
    // fails the old file stays as it was.
    fs::rename(temporary, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        *error = ErrorOf(ec);
        return false;
    }
    return true;
}

bool IsTaskName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // As unsigned char, the UTF-8 bytes of a letter such as é stay above 0x20; as signed values
    // they would be negative and be refused as control characters.
    for (unsigned char c : name)
        if (c < 0x20 ||
            std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    return true;
}

}  // namespace qw::tasks
