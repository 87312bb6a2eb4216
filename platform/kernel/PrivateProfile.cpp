// GetPrivateProfileStringA over kernel/PrivateProfileFile.h. Every call reads the
// file afresh: there is no cache to go stale.
#include <errhandlingapi.h>
#include <fcntl.h>
#include <privateprofile.h>
#include <unistd.h>
#include <winerror.h>

#include <cstring>

#include "kernel/FileHost.h"
#include "kernel/PrivateProfileFile.h"
#include "kernel/WinPath.h"

namespace {

using qw::PrivateProfileFile;

// A file name without a path is in the Windows folder; no name means win.ini.
bool Locate(LPCSTR fileName, qw::paths::Resolved* r, DWORD* error) {
    std::string name = fileName != nullptr ? fileName : "win.ini";
    if (name.find_first_of("\\/:") == std::string::npos) name = "C:\\WINDOWS\\" + name;
    return qw::paths::Resolve(name, r, error);
}

bool ReadAll(int fd, std::string* text) {
    text->clear();
    char buffer[8192];
    for (;;) {
        ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(text->size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        text->append(buffer, static_cast<size_t>(n));
    }
}

// The file's contents; false (with the error) when it cannot be read.
bool Load(LPCSTR fileName, PrivateProfileFile* file, DWORD* error) {
    qw::paths::Resolved r;
    if (!Locate(fileName, &r, error)) return false;
    int fd = ::open(r.host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno == ENOENT ? ERROR_FILE_NOT_FOUND : qw::hostfs::ErrorFromErrno(errno);
        return false;
    }
    std::string text;
    bool ok = ReadAll(fd, &text);
    ::close(fd);
    if (!ok) {
        *error = ERROR_READ_FAULT;
        return false;
    }
    *file = PrivateProfileFile::Parse(text);
    return true;
}

// One string into the caller's buffer, cut to nSize - 1 characters.
DWORD CopyString(const std::string& text, LPSTR buffer, DWORD size) {
    size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// A list of strings, each ending in a null and the whole in a second one. When it
// does not fit, the last string that fits in part is cut and the list still ends
// in two nulls: the result is then nSize - 2.
DWORD CopyList(const std::vector<std::string>& items, LPSTR buffer, DWORD size) {
    std::string list;
    for (const std::string& item : items) {
        list += item;
        list += '\0';
    }
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        if (list.empty() && size >= 2) buffer[1] = '\0';
        return static_cast<DWORD>(list.size());
    }
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

// A value in quotes comes without them.
std::string Unquote(const std::string& value) {
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        return value.substr(1, value.size() - 2);
    return value;
}

// The value of a key, or nullopt with ERROR_FILE_NOT_FOUND set.
std::optional<std::string> ReadValue(LPCSTR app, LPCSTR key, LPCSTR fileName) {
    PrivateProfileFile file;
    DWORD error = 0;
    std::optional<std::string> value;
    if (Load(fileName, &file, &error)) value = file.Value(app, key);
    // Windows reports a missing key, section or file alike.
    if (!value) SetLastError(ERROR_FILE_NOT_FOUND);
    return value;
}

}  // namespace

DWORD WINAPI GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                      LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
    if (lpReturnedString == nullptr || nSize == 0) return 0;
    if (lpAppName == nullptr || lpKeyName == nullptr) {
        PrivateProfileFile file;
        DWORD error = 0;
        if (!Load(lpFileName, &file, &error)) SetLastError(ERROR_FILE_NOT_FOUND);
        return CopyList(lpAppName == nullptr ? file.SectionNames() : file.Keys(lpAppName),
                        lpReturnedString, nSize);
    }
    if (std::optional<std::string> value = ReadValue(lpAppName, lpKeyName, lpFileName))
        return CopyString(Unquote(*value), lpReturnedString, nSize);
    // The default comes without its trailing blanks.
    std::string fallback = lpDefault != nullptr ? lpDefault : "";
    while (!fallback.empty() && fallback.back() == ' ') fallback.pop_back();
    return CopyString(fallback, lpReturnedString, nSize);
}
