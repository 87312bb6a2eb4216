#include "kernel/WinPath.h"

#include <sys/stat.h>
#include <unistd.h>
#include <winerror.h>

#include <cstring>
#include <mutex>
#include <system_error>
#include <vector>

#include "kernel/CodePage.h"
#include "kernel/Machine.h"
#include "kernel/ShortName.h"

namespace qw::paths {
namespace fs = std::filesystem;

namespace {

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

bool IsDriveLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::vector<std::string> Split(std::string_view text) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= text.size()) {
        size_t next = text.find('\\', i);
        if (next == std::string_view::npos) next = text.size();
        parts.emplace_back(text.substr(i, next - i));
        i = next + 1;
    }
    return parts;
}

// The length of the root of a full path: "C:\" or "\\server\share".
size_t RootLength(std::string_view full) {
    if (full.size() >= 3 && full[1] == ':' && full[2] == '\\') return 3;
    if (full.size() >= 2 && full[0] == '\\' && full[1] == '\\') {
        size_t server = full.find('\\', 2);
        if (server == std::string_view::npos) return full.size();
        size_t share = full.find('\\', server + 1);
        return share == std::string_view::npos ? full.size() : share;
    }
    return 0;
}

// Characters that no name on a Windows drive may hold.
bool IsInvalidNameChar(unsigned char c) {
    return c < 0x20 || std::strchr("<>|\":", c) != nullptr;
}

bool IsDirectory(const fs::path& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The host name of the entry of `dir` that the ANSI `name` means: the same name,
// the same name in another letter case, or the alias of one.
bool LookUp(const fs::path& dir, const std::string& name, std::string* host, bool* directory) {
    std::string utf8 = codepage::AnsiToUtf8(name);
    struct stat st;
    if (::stat((dir / utf8).c_str(), &st) == 0) {
        *host = utf8;
        *directory = S_ISDIR(st.st_mode);
        return true;
    }
    if (!shortnames::FindInFolder(dir, name, host)) return false;
    *directory = IsDirectory(dir / *host);
    return true;
}

struct CurrentState {
    std::mutex lock;
    std::string dir;
};

CurrentState& Current() {
    static CurrentState* state = new CurrentState;
    return *state;
}

}  // namespace

bool IsDeviceName(std::string_view path, std::string* device) {
    if (path.size() < 4 || (path[0] != '\\' && path[0] != '/') ||
        (path[1] != '\\' && path[1] != '/') || (path[2] != '.' && path[2] != '?') ||
        (path[3] != '\\' && path[3] != '/'))
        return false;
    std::string_view rest = path.substr(4);
    // "\\?\C:\..." is a file path that skips the Win32 conversions.
    if (path[2] == '?' && rest.size() >= 2 && IsDriveLetter(rest[0]) && rest[1] == ':')
        return false;
    if (device != nullptr) *device = std::string(rest);
    return true;
}

std::string FullPath(std::string_view path, LastName last) {
    std::string p(path);
    for (char& c : p)
        if (c == '/') c = '\\';
    if (p.empty()) return p;
    if (p.size() >= 4 && p[0] == '\\' && p[1] == '\\' && (p[2] == '.' || p[2] == '?') &&
        p[3] == '\\')
        return p;

    size_t rootLength = RootLength(p);
    if (rootLength == 0) {
        std::string current = CurrentDirectory();
        size_t currentRoot = RootLength(current);
        if (p.size() >= 2 && IsDriveLetter(p[0]) && p[1] == ':') {
            // "X:name": relative to X:'s current directory. We keep one current
            // directory, so another drive's is its root.
            std::string base =
                current.size() >= 2 && current[1] == ':' && Upper(current[0]) == Upper(p[0])
                    ? current
                    : p.substr(0, 2);
            return FullPath(base + "\\" + p.substr(2), last);
        }
        if (p[0] == '\\') return FullPath(current.substr(0, currentRoot) + p, last);
        return FullPath(current + "\\" + p, last);
    }

    std::string root = p.substr(0, rootLength);
    if (root.size() == 3) root[2] = '\\';
    std::vector<std::string> parts;
    for (const std::string& part : Split(std::string_view(p).substr(rootLength))) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else {
            parts.push_back(part);
        }
    }
    // A path ending in '\' names a folder and keeps the separator; one ending in
    // "." or ".." names the folder without it.
    bool trailing = p.back() == '\\';
    if (!parts.empty() && !trailing && last == LastName::File) {
        // Windows drops the trailing dots and blanks of the last name.
        std::string& name = parts.back();
        while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
        if (name.empty()) parts.pop_back();
    }

    std::string out = root;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0 || out.back() != '\\') out += '\\';
        out += parts[i];
    }
    if (trailing && !parts.empty()) out += '\\';
    return out;
}

bool Resolve(std::string_view windowsPath, Resolved* out, DWORD* error, LastName last) {
    *out = Resolved();
    if (windowsPath.empty()) {
        *error = ERROR_PATH_NOT_FOUND;
        return false;
    }
    if (windowsPath.size() >= MAX_PATH) {
        *error = ERROR_FILENAME_EXCED_RANGE;
        return false;
    }
    if (IsDeviceName(windowsPath)) {
        *error = ERROR_FILE_NOT_FOUND;
        return false;
    }
    if (windowsPath.size() >= 4 && windowsPath.substr(0, 4) == "\\\\?\\")
        windowsPath.remove_prefix(4);
    std::string full = FullPath(windowsPath, last);
    if (full.size() >= 2 && full[0] == '\\' && full[1] == '\\') {
        *error = ERROR_BAD_NETPATH;
        return false;
    }
    if (full.size() >= MAX_PATH) {
        *error = ERROR_FILENAME_EXCED_RANGE;
        return false;
    }

    std::vector<std::string> parts;
    for (std::string& part : Split(std::string_view(full).substr(3)))
        if (!part.empty()) parts.push_back(std::move(part));
    for (size_t i = 0; i < parts.size(); ++i) {
        bool patternAllowed = last == LastName::Pattern && i + 1 == parts.size();
        for (char c : parts[i]) {
            unsigned char u = static_cast<unsigned char>(c);
            if (IsInvalidNameChar(u) || (!patternAllowed && (c == '*' || c == '?'))) {
                *error = ERROR_INVALID_NAME;
                return false;
            }
        }
    }

    fs::path root;
    char drive = Upper(full[0]);
    if (drive == 'C') {
        Machine* m = Machine::TryCurrent();
        if (m == nullptr || (parts.empty() && !IsDirectory(m->DriveC()))) {
            *error = ERROR_PATH_NOT_FOUND;
            return false;
        }
        root = m->DriveC();
    } else if (drive == 'Z') {
        root = "/";
    } else {
        *error = ERROR_PATH_NOT_FOUND;
        return false;
    }

    out->windows = full;
    out->drive = drive;
    out->trailingSeparator = !parts.empty() && full.back() == '\\';
    fs::path current = root;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        std::string host;
        bool directory = false;
        if (!LookUp(current, parts[i], &host, &directory) || !directory) {
            *error = ERROR_PATH_NOT_FOUND;
            return false;
        }
        current /= host;
    }
    if (parts.empty()) {
        out->host = current;
        out->exists = true;
        out->isDirectory = true;
        return true;
    }
    out->name = parts.back();
    std::string host;
    bool directory = false;
    if (last == LastName::File && LookUp(current, out->name, &host, &directory)) {
        out->host = current / host;
        out->exists = true;
        out->isDirectory = directory;
    } else {
        out->host = current / codepage::AnsiToUtf8(out->name);
    }
    return true;
}

bool ToHost(std::string_view windowsPath, fs::path* host, DWORD* error) {
    Resolved r;
    if (!Resolve(windowsPath, &r, error)) return false;
    *host = r.host;
    return true;
}

std::string ToWindows(const fs::path& host) {
    fs::path normal = fs::absolute(host).lexically_normal();
    std::string prefix = "Z:";
    fs::path rest = normal.relative_path();
    if (Machine* m = Machine::TryCurrent()) {
        fs::path c = m->DriveC().lexically_normal();
        auto rel = normal.lexically_relative(c);
        if (!rel.empty() && *rel.begin() != "..") {
            prefix = "C:";
            rest = rel == "." ? fs::path() : rel;
        }
    }
    std::string out = prefix;
    for (const auto& part : rest) {
        if (part.empty() || part == ".") continue;
        out += "\\" + part.string();
    }
    if (out.size() == 2) out += "\\";
    return codepage::Utf8ToAnsi(out);
}

std::string CurrentDirectory() {
    CurrentState& s = Current();
    std::lock_guard guard(s.lock);
    if (s.dir.empty()) {
        std::error_code ec;
        fs::path cwd = fs::current_path(ec);
        s.dir = ec ? std::string("C:\\") : ToWindows(cwd);
    }
    return s.dir;
}

bool SetCurrentDirectory(std::string_view path, DWORD* error) {
    Resolved r;
    if (!Resolve(path, &r, error)) return false;
    if (!r.exists) {
        *error = ERROR_FILE_NOT_FOUND;
        return false;
    }
    if (!r.isDirectory) {
        *error = ERROR_DIRECTORY;
        return false;
    }
    std::string dir = r.windows;
    if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
    // Windows keeps the directory with its trailing '\' and the terminator in MAX_PATH.
    if (dir.size() + (dir.back() == '\\' ? 0 : 1) + 1 > MAX_PATH) {
        *error = ERROR_FILENAME_EXCED_RANGE;
        return false;
    }
    if (::chdir(r.host.c_str()) != 0) {
        *error = errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
        return false;
    }
    CurrentState& s = Current();
    std::lock_guard guard(s.lock);
    s.dir = dir;
    return true;
}

}  // namespace qw::paths
