// Windows paths on the machine: C: is the machine's drive_c, Z: the host's root
// (as in Wine), so that a program outside the machine still has a Windows path.
// Names compare without regard to case, and a component may be given by its 8.3
// alias (kernel/ShortName.h). Windows paths are ANSI text, host paths UTF-8.
//
// Limits as the ANSI functions apply them: a path argument, and the full path it
// makes, must be shorter than MAX_PATH (260) characters, else
// ERROR_FILENAME_EXCED_RANGE.
//
// The current directory belongs to the process. It starts as the Windows path of
// the host working directory, which the program inherited from whoever started it
// (as a Windows process inherits its parent's, or gets the one CreateProcessA names);
// SetCurrentDirectory changes both, so that programs started later inherit it too.
#pragma once

#include <wintypes.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace qw::paths {

// How a call treats the last component of its path.
enum class LastName {
    File,     // a file or folder name: trailing dots and blanks are dropped
    Pattern,  // FindFirstFileA's pattern: kept as given, with * and ? allowed
};

// GetFullPathNameA's rules: joins a relative path with the current directory
// ("C:name" with C:'s, which is its root unless the current directory is on C:),
// turns '/' into '\', drops "." and empty components, resolves "..", and drops the
// trailing dots and blanks of the last component. Touches no file. A trailing '\'
// stays. "\\.\" and "\\?\" names come back as given.
std::string FullPath(std::string_view path, LastName last = LastName::File);

// A path resolved on the machine.
struct Resolved {
    std::string windows;             // the full Windows path, in the caller's spelling
    std::filesystem::path host;      // existing components in their stored spelling
    std::string name;                // the last component as given (ANSI); empty for a root
    char drive = 0;                  // 'C' or 'Z'
    bool exists = false;             // the file or folder that the path names exists
    bool isDirectory = false;        // ... and is a folder
    bool trailingSeparator = false;  // the path ended in '\': it names a folder
    bool IsRoot() const { return name.empty(); }
};

// Resolves a Windows path to the host. Fails with ERROR_FILENAME_EXCED_RANGE (see
// above), ERROR_INVALID_NAME for a name holding <>|"*?: or a control character (* and
// ? are allowed in a Pattern), ERROR_PATH_NOT_FOUND for an empty path, an unknown
// drive or a folder on the way that is missing or is a file, ERROR_BAD_NETPATH for a
// network path and ERROR_FILE_NOT_FOUND for a device name ("\\.\LCD"). The last
// component need not exist.
bool Resolve(std::string_view windowsPath, Resolved* out, DWORD* error,
             LastName last = LastName::File);

// As Resolve, for callers that need only the host path.
bool ToHost(std::string_view windowsPath, std::filesystem::path* host, DWORD* error);

// The Windows path of a host path: under drive_c it is "C:\...", else "Z:\...".
std::string ToWindows(const std::filesystem::path& host);

// Whether `path` starts with "\\.\" or "\\?\" and is not "\\?\X:\...": a device name.
// `device` gets the name after the prefix ("LCD").
bool IsDeviceName(std::string_view path, std::string* device = nullptr);

// The process's current directory: a full path without a trailing '\', except
// for a root ("C:\").
std::string CurrentDirectory();
// Makes an existing folder the current directory. Errors as SetCurrentDirectoryA:
// ERROR_FILE_NOT_FOUND for a missing folder, ERROR_DIRECTORY for a file, the errors
// of Resolve, and ERROR_FILENAME_EXCED_RANGE when the path with its trailing '\'
// would not fit in MAX_PATH - 1 characters.
bool SetCurrentDirectory(std::string_view path, DWORD* error);

}  // namespace qw::paths
