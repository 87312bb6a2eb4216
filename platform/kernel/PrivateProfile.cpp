// The private-profile functions over kernel/PrivateProfileFile.h. Every call reads
// the file afresh (no cache): a reader takes a shared lock on the file, a writer an
// exclusive one for its read, change and write, so programs of the machine never
// see half an update of each other.
#include <errhandlingapi.h>
#include <fcntl.h>
#include <privateprofile.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <winerror.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "kernel/FileDiskSpace.h"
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
    ::flock(fd, LOCK_SH);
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

// Reads, changes and writes the file. A change that only removes something
// leaves a missing file missing.
BOOL Update(LPCSTR fileName, bool removes, const std::function<void(PrivateProfileFile&)>& edit) {
    auto fail = [](DWORD error) {
        SetLastError(error);
        return FALSE;
    };
    qw::paths::Resolved r;
    DWORD error = 0;
    if (!Locate(fileName, &r, &error)) return fail(error);
    struct stat st;
    bool exists = r.exists && ::stat(r.host.c_str(), &st) == 0;
    if (!exists && removes) return TRUE;
    if (exists && (S_ISDIR(st.st_mode) || qw::hostfs::IsReadOnly(st)))
        return fail(ERROR_ACCESS_DENIED);
    if (!exists && !qw::hostfs::FolderWritable(r.host.parent_path()))
        return fail(ERROR_ACCESS_DENIED);
    int fd = ::open(r.host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return fail(qw::hostfs::ErrorFromErrno(errno));
    ::flock(fd, LOCK_EX);
    std::string old;
    BOOL result = TRUE;
    if (!ReadAll(fd, &old)) {
        result = fail(ERROR_READ_FAULT);
    } else {
        PrivateProfileFile file = PrivateProfileFile::Parse(old);
        edit(file);
        std::string text = file.Text();
        qw::disk::Space space;
        if (r.drive == 'C' && text.size() > old.size() && qw::disk::Query('C', &space) &&
            text.size() - old.size() > space.free) {
            result = fail(ERROR_DISK_FULL);
        } else if (text != old) {
            size_t done = 0;
            while (done < text.size()) {
                ssize_t n =
                    ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            if (done < text.size() || ::ftruncate(fd, static_cast<off_t>(text.size())) != 0)
                result = fail(ERROR_WRITE_FAULT);
        }
    }
    ::close(fd);
    return result;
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

UINT WINAPI GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault,
                                  LPCSTR lpFileName) {
    if (lpAppName == nullptr || lpKeyName == nullptr) return static_cast<UINT>(nDefault);
    std::optional<std::string> value = ReadValue(lpAppName, lpKeyName, lpFileName);
    if (!value) return static_cast<UINT>(nDefault);
    std::string text = Unquote(*value);
    // An empty value counts as missing; otherwise the leading decimal number, or 0.
    if (text.empty()) return static_cast<UINT>(nDefault);
    const char* p = text.c_str();
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    uint32_t number = 0;
    while (*p >= '0' && *p <= '9') number = number * 10 + static_cast<uint32_t>(*p++ - '0');
    return negative ? 0u - number : number;
}

DWORD WINAPI GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize,
                                       LPCSTR lpFileName) {
    if (lpReturnedString == nullptr || nSize == 0) return 0;
    if (lpAppName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    PrivateProfileFile file;
    DWORD error = 0;
    if (!Load(lpFileName, &file, &error)) SetLastError(ERROR_FILE_NOT_FOUND);
    return CopyList(file.Entries(lpAppName), lpReturnedString, nSize);
}

DWORD WINAPI GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize,
                                            LPCSTR lpFileName) {
    if (lpszReturnBuffer == nullptr || nSize == 0) return 0;
    PrivateProfileFile file;
    DWORD error = 0;
    if (!Load(lpFileName, &file, &error)) SetLastError(ERROR_FILE_NOT_FOUND);
    return CopyList(file.SectionNames(), lpszReturnBuffer, nSize);
}

BOOL WINAPI WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                                       LPCSTR lpFileName) {
    // Three nulls ask Windows to flush its profile cache, and it then always returns FALSE.
    if (lpAppName == nullptr && lpKeyName == nullptr && lpString == nullptr) return FALSE;
    if (lpAppName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string app = lpAppName;
    if (lpKeyName == nullptr)
        return Update(lpFileName, true, [&](PrivateProfileFile& f) { f.DeleteSection(app); });
    std::string key = lpKeyName;
    if (lpString == nullptr)
        return Update(lpFileName, true, [&](PrivateProfileFile& f) { f.DeleteKey(app, key); });
    std::string value = lpString;
    return Update(lpFileName, false, [&](PrivateProfileFile& f) { f.Set(app, key, value); });
}

BOOL WINAPI WritePrivateProfileSectionA(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName) {
    if (lpAppName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string app = lpAppName;
    if (lpString == nullptr)
        return Update(lpFileName, true, [&](PrivateProfileFile& f) { f.DeleteSection(app); });
    std::vector<std::string> entries;
    for (const char* p = lpString; *p != '\0'; p += std::strlen(p) + 1) entries.emplace_back(p);
    return Update(lpFileName, false,
                  [&](PrivateProfileFile& f) { f.ReplaceSection(app, entries); });
}
