#include "kernel/WinPath.h"

#include <winerror.h>

#include <system_error>
#include <vector>

#include "kernel/CodePage.h"
#include "kernel/Machine.h"

namespace qw::paths {
namespace fs = std::filesystem;

namespace {

// The entry of `dir` whose name equals `name` without regard to case, if any.
bool FindEntry(const fs::path& dir, const std::string& utf8Name, std::string* found) {
    std::error_code ec;
    fs::path exact = dir / utf8Name;
    if (fs::exists(fs::symlink_status(exact, ec))) {
        *found = utf8Name;
        return true;
    }
    std::string folded = codepage::FoldUtf8(utf8Name);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string candidate = it->path().filename().string();
        if (codepage::FoldUtf8(candidate) == folded) {
            *found = candidate;
            return true;
        }
    }
    return false;
}

}  // namespace

bool ToHost(std::string_view windowsPath, fs::path* host, DWORD* error) {
    std::string path = codepage::AnsiToUtf8(windowsPath);
    for (char& c : path)
        if (c == '/') c = '\\';
    fs::path root;
    size_t start = 0;
    if (path.size() >= 2 && path[1] == ':') {
        char drive = static_cast<char>(path[0] & ~0x20);
        if (drive == 'C') {
            Machine* m = Machine::TryCurrent();
            if (m == nullptr) {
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
        start = 2;
        if (path.size() == 2 || path[2] != '\\') {
            // "C:name" is relative to the drive's current directory; we keep one: its root.
        }
    } else {
        *error = ERROR_PATH_NOT_FOUND;
        return false;
    }
    std::vector<std::string> parts;
    size_t i = start;
    while (i <= path.size()) {
        size_t next = path.find('\\', i);
        if (next == std::string::npos) next = path.size();
        std::string part = path.substr(i, next - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = next + 1;
    }
    fs::path current = root;
    bool exists = true;
    for (const std::string& part : parts) {
        std::string found;
        if (exists && FindEntry(current, part, &found)) {
            current /= found;
        } else {
            exists = false;
            current /= part;
        }
    }
    *host = current;
    return true;
}

std::string ToWindows(const fs::path& host) {
    fs::path normal = fs::absolute(host).lexically_normal();
    std::string prefix = "Z:";
    fs::path rest = normal;
    if (Machine* m = Machine::TryCurrent()) {
        fs::path c = m->DriveC().lexically_normal();
        auto rel = normal.lexically_relative(c);
        if (!rel.empty() && *rel.begin() != "..") {
            prefix = "C:";
            rest = rel == "." ? fs::path() : rel;
        } else {
            rest = normal.relative_path();
        }
    } else {
        rest = normal.relative_path();
    }
    std::string out = prefix;
    for (const auto& part : rest) {
        if (part.empty() || part == ".") continue;
        out += "\\" + part.string();
    }
    if (out.size() == 2) out += "\\";
    return codepage::Utf8ToAnsi(out);
}

}  // namespace qw::paths
