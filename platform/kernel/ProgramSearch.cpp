#include "kernel/ProgramSearch.h"

#include <winerror.h>

#include <optional>
#include <vector>

#include "kernel/CodePage.h"
#include "kernel/ModuleTable.h"
#include "kernel/ProgramFile.h"
#include "kernel/SystemPrograms.h"
#include "kernel/WinPath.h"

namespace qw::programs {
namespace fs = std::filesystem;

namespace {

bool HasPath(std::string_view name) {
    return name.find_first_of("\\/:") != std::string::npos;
}

size_t FileNameStart(std::string_view path) {
    size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? 0 : slash + 1;
}

// Windows appends ".exe" to a file name without an extension; a name ending in a dot
// means "no extension" and the dots go.
std::string WithDefaultExtension(std::string_view name) {
    std::string out(name);
    size_t start = FileNameStart(out);
    if (out.size() > start && out.back() == '.') {
        while (out.size() > start && out.back() == '.') out.pop_back();
        return out;
    }
    if (out.find('.', start) == std::string::npos) out += ".exe";
    return out;
}

std::optional<fs::path> HostFolder(const char* windowsFolder) {
    fs::path host;
    DWORD error = 0;
    if (!paths::ToHost(windowsFolder, &host, &error)) return std::nullopt;
    return host.lexically_normal();
}

// The file at an absolute Windows path: a file of the machine or the host, or a system
// program's stand-in in the system folder.
bool LookUp(const std::string& windowsPath, Found* found, DWORD* error) {
    fs::path host;
    if (!paths::ToHost(windowsPath, &host, error)) return false;
    std::error_code ec;
    fs::file_status status = fs::status(host, ec);
    if (fs::is_regular_file(status)) {
        found->host = host;
        found->windows = paths::ToWindows(host);
        return true;
    }
    if (fs::is_directory(status)) {
        *error = ERROR_ACCESS_DENIED;  // Windows: a folder cannot be run
        return false;
    }
    auto system = HostFolder(modules::kSystemFolder);
    if (system && host.lexically_normal().parent_path() == *system) {
        if (auto program = FindSystemProgram(codepage::Utf8ToAnsi(host.filename().string()))) {
            found->host = program->host;
            found->windows = std::string(modules::kSystemFolder) + "\\" + program->fileName;
            return true;
        }
    }
    *error = fs::is_directory(host.parent_path(), ec) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    return false;
}

std::string ProgramFolder() {
    std::error_code ec;
    return paths::ToWindows(fs::read_symlink("/proc/self/exe", ec).parent_path());
}

std::string Join(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (out.empty() || out.back() != '\\') out += '\\';
    return out + std::string(name);
}

// A bare name through the folders in order; directories of that name are passed over.
bool Search(const std::vector<std::string>& folders, const std::string& name, Found* found,
            DWORD* error) {
    for (const std::string& folder : folders) {
        DWORD e = 0;
        if (LookUp(Join(folder, name), found, &e)) return true;
    }
    *error = ERROR_FILE_NOT_FOUND;
    return false;
}

std::vector<std::string> CreateProcessFolders() {
    return {ProgramFolder(), CurrentWindowsDirectory(), modules::kSystemFolder,
            "C:\\WINDOWS\\system", "C:\\WINDOWS"};
}

bool Find(const std::string& name, Found* found, DWORD* error) {
    if (HasPath(name))
        return LookUp(AbsoluteWindowsPath(name, CurrentWindowsDirectory()), found, error);
    return Search(CreateProcessFolders(), name, found, error);
}

bool CheckFound(const Found& found, DWORD* error) {
    DWORD check = CheckProgram(found.host);
    if (check == ERROR_SUCCESS) return true;
    *error = check;
    return false;
}

}  // namespace

std::string CurrentWindowsDirectory() {
    return paths::CurrentDirectory();
}

std::string AbsoluteWindowsPath(std::string_view path, std::string_view base) {
    std::string p(path);
    for (char& c : p)
        if (c == '/') c = '\\';
    if (p.size() >= 2 && p[1] == ':') {
        if (p.size() >= 3 && p[2] == '\\') return p;
        // "C:name": relative to that drive's current directory, which is the current
        // directory on its own drive and the root elsewhere.
        if (base.size() >= 2 && codepage::EqualNoCaseAnsi(base.substr(0, 2), p.substr(0, 2)))
            return Join(base, p.substr(2));
        return p.substr(0, 2) + "\\" + p.substr(2);
    }
    if (p.compare(0, 2, "\\\\") == 0) return p;
    if (!p.empty() && p[0] == '\\') return std::string(base.substr(0, 2)) + p;
    return Join(base, p);
}

bool ForApplicationName(std::string_view name, Found* found, DWORD* error) {
    std::string absolute = AbsoluteWindowsPath(name, CurrentWindowsDirectory());
    return LookUp(absolute, found, error) && CheckFound(*found, error);
}

bool ForCommandLine(std::string_view line, Found* found, DWORD* error) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        *error = ERROR_FILE_NOT_FOUND;
        return false;
    }
    line.remove_prefix(start);
    std::vector<std::string> candidates;
    if (line[0] == '"') {
        size_t close = line.find('"', 1);
        candidates.emplace_back(
            line.substr(1, close == std::string_view::npos ? close : close - 1));
    } else {
        for (size_t i = 0; i <= line.size(); ++i)
            if (i == line.size() || line[i] == ' ' || line[i] == '\t')
                if (i > 0 && line[i - 1] != ' ' && line[i - 1] != '\t')
                    candidates.emplace_back(line.substr(0, i));
    }
    DWORD firstError = 0;
    for (const std::string& candidate : candidates) {
        DWORD e = 0;
        if (Find(WithDefaultExtension(candidate), found, &e)) return CheckFound(*found, error);
        if (firstError == 0) firstError = e;
    }
    *error = firstError != 0 ? firstError : ERROR_FILE_NOT_FOUND;
    return false;
}

bool ForShell(std::string_view file, std::string_view directory, Found* found, DWORD* error) {
    if (file.empty()) {
        *error = ERROR_FILE_NOT_FOUND;
        return false;
    }
    std::string name = WithDefaultExtension(file);
    std::string base = directory.empty()
                           ? CurrentWindowsDirectory()
                           : AbsoluteWindowsPath(directory, CurrentWindowsDirectory());
    if (HasPath(name)) return LookUp(AbsoluteWindowsPath(name, base), found, error);
    std::vector<std::string> folders;
    if (!directory.empty()) folders.push_back(base);
    for (std::string& folder : CreateProcessFolders()) folders.push_back(std::move(folder));
    folders.push_back(kInstallationFolder);
    return Search(folders, name, found, error);
}

}  // namespace qw::programs
