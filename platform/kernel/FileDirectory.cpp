// Folders: removing them, and the process's current directory.
#include <errhandlingapi.h>
#include <fileapi.h>
#include <sys/stat.h>
#include <unistd.h>
#include <winerror.h>

#include <cstring>

#include "kernel/FileHost.h"
#include "kernel/WinPath.h"

namespace {

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

}  // namespace

BOOL WINAPI RemoveDirectoryA(LPCSTR lpPathName) {
    if (lpPathName == nullptr) return Fail(ERROR_PATH_NOT_FOUND);
    qw::paths::Resolved r;
    DWORD error = 0;
    if (!qw::paths::Resolve(lpPathName, &r, &error)) return Fail(error);
    struct stat st;
    if (!r.exists || ::stat(r.host.c_str(), &st) != 0) return Fail(ERROR_FILE_NOT_FOUND);
    if (!S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY);
    if (r.IsRoot()) return Fail(ERROR_ACCESS_DENIED);
    // The process holds its current directory open, so Windows will not remove it.
    qw::paths::Resolved current;
    struct stat cst;
    if (qw::paths::Resolve(qw::paths::CurrentDirectory(), &current, &error) &&
        ::stat(current.host.c_str(), &cst) == 0 && cst.st_dev == st.st_dev &&
        cst.st_ino == st.st_ino)
        return Fail(ERROR_SHARING_VIOLATION);
    if (!qw::hostfs::FolderWritable(r.host.parent_path())) return Fail(ERROR_ACCESS_DENIED);
    if (::rmdir(r.host.c_str()) != 0)
        return Fail(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : qw::hostfs::ErrorFromErrno(errno));
    return TRUE;
}

DWORD WINAPI GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
    std::string dir = qw::paths::CurrentDirectory();
    // Too small a buffer gets nothing; the result is then the size needed with the terminator.
    if (lpBuffer == nullptr || nBufferLength <= dir.size())
        return static_cast<DWORD>(dir.size() + 1);
    std::memcpy(lpBuffer, dir.c_str(), dir.size() + 1);
    return static_cast<DWORD>(dir.size());
}

BOOL WINAPI SetCurrentDirectoryA(LPCSTR lpPathName) {
    if (lpPathName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    DWORD error = 0;
    if (!qw::paths::SetCurrentDirectory(lpPathName, &error)) return Fail(error);
    return TRUE;
}
