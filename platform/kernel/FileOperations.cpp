// Whole-file operations by name: attributes, deleting, moving and copying.
#include <errhandlingapi.h>
#include <fcntl.h>
#include <fileapi.h>
#include <sys/stat.h>
#include <unistd.h>
#include <winerror.h>

#include <cstdio>

#include "kernel/CodePage.h"
#include "kernel/FileDiskSpace.h"
#include "kernel/FileHost.h"
#include "kernel/FileObject.h"
#include "kernel/Machine.h"
#include "kernel/Unsupported.h"
#include "kernel/WinPath.h"

namespace {

namespace fs = std::filesystem;
using qw::paths::Resolved;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// Resolves a name that must exist; sets the Windows error and returns false if not.
bool ResolveExisting(LPCSTR name, Resolved* r, struct stat* st) {
    DWORD error = 0;
    if (name == nullptr) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (!qw::paths::Resolve(name, r, &error)) {
        SetLastError(error);
        return false;
    }
    if (!r->exists || ::stat(r->host.c_str(), st) != 0) {
        SetLastError(r->trailingSeparator ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
        return false;
    }
    if (r->trailingSeparator && !S_ISDIR(st->st_mode)) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    return true;
}

bool ResolveTarget(LPCSTR name, Resolved* r) {
    DWORD error = 0;
    if (name == nullptr) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (!qw::paths::Resolve(name, r, &error)) {
        SetLastError(error);
        return false;
    }
    if (r->IsRoot()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Copies the data, the read-only state and the write time of a file, as CopyFileA does.
bool CopyHostFile(const fs::path& from, const fs::path& to, const struct stat& st, DWORD* error) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *error = qw::hostfs::ErrorFromErrno(errno);
        return false;
    }
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        *error = qw::hostfs::ErrorFromErrno(errno);
        ::close(in);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0)
                ok = false;
            else
                done += w;
        }
        if (!ok) break;
    }
    if (!ok) *error = qw::hostfs::ErrorFromErrno(errno);
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
    ::fchmod(out, st.st_mode & 07777);
    ::close(in);
    ::close(out);
    return ok;
}

bool EnoughSpace(char drive, uint64_t needed) {
    qw::disk::Space space;
    return drive != 'C' || !qw::disk::Query('C', &space) || needed <= space.free;
}

// Copies across drives, where a rename cannot go, and removes the source.
bool CopyAndDelete(const Resolved& from, const struct stat& st, const fs::path& to, char drive,
                   DWORD* error) {
    if (S_ISDIR(st.st_mode)) {
        *error = ERROR_NOT_SAME_DEVICE;
        return false;
    }
    if (!EnoughSpace(drive, static_cast<uint64_t>(st.st_size))) {
        *error = ERROR_DISK_FULL;
        return false;
    }
    if (!CopyHostFile(from.host, to, st, error)) return false;
    if (::unlink(from.host.c_str()) != 0) {
        *error = qw::hostfs::ErrorFromErrno(errno);
        return false;
    }
    return true;
}

BOOL Move(LPCSTR existing, LPCSTR target, DWORD flags) {
    Resolved from, to;
    struct stat st;
    if (!ResolveExisting(existing, &from, &st)) return FALSE;
    if (target == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    if (!ResolveTarget(target, &to)) return FALSE;
    if (from.IsRoot()) return Fail(ERROR_ACCESS_DENIED);
    bool directory = S_ISDIR(st.st_mode);
    // Moving needs delete access to the source, which its open handles must share.
    if (!directory && !qw::fileshare::Allows(st.st_dev, st.st_ino, DELETE, kShareAll))
        return Fail(ERROR_SHARING_VIOLATION);
    if (!qw::hostfs::FolderWritable(from.host.parent_path()) ||
        !qw::hostfs::FolderWritable(to.host.parent_path()))
        return Fail(ERROR_ACCESS_DENIED);

    // The new name takes the caller's spelling, also when only its letter case changes.
    fs::path spelled = to.host.parent_path() / qw::codepage::AnsiToUtf8(to.name);
    struct stat old;
    bool replaces = to.exists && ::stat(to.host.c_str(), &old) == 0 && !SameFile(st, old);
    if (replaces) {
        if (!(flags & MOVEFILE_REPLACE_EXISTING)) return Fail(ERROR_ALREADY_EXISTS);
        // Windows replaces neither a folder nor with a folder, nor a read-only or open file.
        if (directory || S_ISDIR(old.st_mode) || qw::hostfs::IsReadOnly(old) ||
            qw::fileshare::IsOpen(old.st_dev, old.st_ino))
            return Fail(ERROR_ACCESS_DENIED);
    }
    fs::path destination = replaces ? to.host : spelled;
    DWORD error = 0;
    if (from.drive != to.drive) {
        if (!(flags & MOVEFILE_COPY_ALLOWED)) return Fail(ERROR_NOT_SAME_DEVICE);
        if (!CopyAndDelete(from, st, destination, to.drive, &error)) return Fail(error);
    } else if (::rename(from.host.c_str(), destination.c_str()) != 0) {
        if (errno != EXDEV || !(flags & MOVEFILE_COPY_ALLOWED))
            return Fail(qw::hostfs::ErrorFromErrno(errno));
        if (!CopyAndDelete(from, st, destination, to.drive, &error)) return Fail(error);
    }
    if (destination != spelled) ::rename(destination.c_str(), spelled.c_str());
    return TRUE;
}

}  // namespace

DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName) {
    Resolved r;
    struct stat st;
    if (!ResolveExisting(lpFileName, &r, &st)) return INVALID_FILE_ATTRIBUTES;
    return qw::hostfs::Attributes(st);
}

BOOL WINAPI DeleteFileA(LPCSTR lpFileName) {
    Resolved r;
    struct stat st;
    if (!ResolveExisting(lpFileName, &r, &st)) return FALSE;
    // Folders go with RemoveDirectoryA; read-only files are refused.
    if (S_ISDIR(st.st_mode) || qw::hostfs::IsReadOnly(st) ||
        !qw::hostfs::FolderWritable(r.host.parent_path()))
        return Fail(ERROR_ACCESS_DENIED);
    if (!qw::fileshare::Allows(st.st_dev, st.st_ino, DELETE, kShareAll))
        return Fail(ERROR_SHARING_VIOLATION);
    if (::unlink(r.host.c_str()) != 0) return Fail(qw::hostfs::ErrorFromErrno(errno));
    return TRUE;
}

BOOL WINAPI MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
    // MoveFileA moves a file to another drive by copying it.
    return Move(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL WINAPI MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
    // The Windows 95/98 kernel does not implement MoveFileExA.
    qw::Machine* m = qw::Machine::TryCurrent();
    if (m != nullptr && m->Config().Text("os", "platform") == "windows")
        return Fail(ERROR_CALL_NOT_IMPLEMENTED);
    // A rename at the next boot would need the boot to carry it out; no machine does.
    if (dwFlags & MOVEFILE_DELAY_UNTIL_REBOOT)
        return Fail(qw::UnsupportedError("MoveFileExA: MOVEFILE_DELAY_UNTIL_REBOOT"));
    if (dwFlags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
        return Fail(ERROR_INVALID_PARAMETER);
    return Move(lpExistingFileName, lpNewFileName, dwFlags);
}

BOOL WINAPI CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
    Resolved from, to;
    struct stat st;
    if (!ResolveExisting(lpExistingFileName, &from, &st)) return FALSE;
    if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    if (!ResolveTarget(lpNewFileName, &to)) return FALSE;
    // CopyFileA reads the source with read sharing only.
    if (!qw::fileshare::Allows(st.st_dev, st.st_ino, GENERIC_READ, FILE_SHARE_READ))
        return Fail(ERROR_SHARING_VIOLATION);
    struct stat old;
    bool replaces = to.exists && ::stat(to.host.c_str(), &old) == 0;
    uint64_t needed = static_cast<uint64_t>(st.st_size);
    if (replaces) {
        if (bFailIfExists) return Fail(ERROR_FILE_EXISTS);
        if (S_ISDIR(old.st_mode) || qw::hostfs::IsReadOnly(old)) return Fail(ERROR_ACCESS_DENIED);
        if (SameFile(st, old) || !qw::fileshare::Allows(old.st_dev, old.st_ino, GENERIC_WRITE, 0))
            return Fail(ERROR_SHARING_VIOLATION);
        needed = needed > static_cast<uint64_t>(old.st_size) ? needed - old.st_size : 0;
    } else if (!qw::hostfs::FolderWritable(to.host.parent_path())) {
        return Fail(ERROR_ACCESS_DENIED);
    }
    if (!EnoughSpace(to.drive, needed)) return Fail(ERROR_DISK_FULL);
    DWORD error = 0;
    if (!CopyHostFile(from.host, to.host, st, &error)) return Fail(error);
    return TRUE;
}
