// Finding the program file that CreateProcessA or ShellExecute is asked to run.
//
// A name with a path ('\', '/' or ':') is taken relative to the current directory. A bare
// name is looked for, as Windows does for CreateProcessA, in the calling program's folder,
// the current directory, C:\WINDOWS\system32 (and the system programs' stand-ins,
// SystemPrograms.h), C:\WINDOWS\system and C:\WINDOWS; the PATH variable is not searched.
// ShellExecute looks in its directory argument first and, last, in the product's
// installation folder C:\Program Files\ARVENTO\Quellwatt (on Windows the installer makes
// its programs known through the App Paths key). Names compare without regard to case.
#pragma once

#include <wintypes.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace qw::programs {

struct Found {
    std::filesystem::path host;
    std::string windows;  // the Windows path, as GetModuleFileNameA would give it
};

inline constexpr const char* kInstallationFolder = "C:\\Program Files\\ARVENTO\\Quellwatt";

// The current directory as a Windows path.
std::string CurrentWindowsDirectory();
// `path` completed against the Windows folder `base`, as Windows completes a partial name.
std::string AbsoluteWindowsPath(std::string_view path, std::string_view base);

// CreateProcessA's lpApplicationName: the file as named (relative to the current
// directory), with no search and no extension added. The file must be a program.
// Errors: ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED (a folder, or not
// executable), ERROR_BAD_EXE_FORMAT.
bool ForApplicationName(std::string_view name, Found* found, DWORD* error);

// CreateProcessA without lpApplicationName: the command line's first token. A quoted token
// is the name; an unquoted one is tried at each blank in turn ("C:\Program Files\x y" tries
// "C:\Program", then "C:\Program Files\x", then the whole), and the first file that exists
// is taken. ".exe" is appended to a file name without an extension.
bool ForCommandLine(std::string_view commandLine, Found* found, DWORD* error);

// ShellExecute's lpFile, with ".exe" appended to a name without an extension; `directory`
// (a Windows path, may be empty) is searched first and completes a relative path. Any kind
// of file is found; the caller decides what to do with it.
bool ForShell(std::string_view file, std::string_view directory, Found* found, DWORD* error);

}  // namespace qw::programs
