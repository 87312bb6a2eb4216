// CreateFileA: files and folders of the drives, and the devices of kernel/FileDevices.h.
#include <errhandlingapi.h>
#include <fcntl.h>
#include <fileapi.h>
#include <sys/stat.h>
#include <unistd.h>
#include <winerror.h>

#include "kernel/FileDevices.h"
#include "kernel/FileHost.h"
#include "kernel/FileObject.h"
#include "kernel/Unsupported.h"
#include "kernel/WinPath.h"

namespace {

HANDLE Fail(DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

HANDLE OpenDevice(const std::string& name, DWORD access, DWORD share, DWORD disposition,
                  DWORD flags) {
    DWORD error = 0;
    auto object = qw::devices::Open({name, access, share, disposition, flags}, &error);
    if (!object) return Fail(error);
    HANDLE handle = qw::handles::Insert(std::move(object));
    SetLastError(ERROR_SUCCESS);
    return handle;
}

int OpenFlags(DWORD mapped) {
    bool read = (mapped & (FILE_READ_DATA | FILE_EXECUTE)) != 0;
    bool write = (mapped & FILE_WRITE_DATA) != 0;
    bool append = (mapped & FILE_APPEND_DATA) != 0 && !write;
    int flags = O_CLOEXEC;
    if ((write || append) && read)
        flags |= O_RDWR;
    else if (write || append)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    if (append) flags |= O_APPEND;
    return flags;
}

}  // namespace

HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
    if (lpFileName == nullptr) return Fail(ERROR_PATH_NOT_FOUND);
    if (dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING)
        return Fail(ERROR_INVALID_PARAMETER);
    std::string device;
    if (qw::paths::IsDeviceName(lpFileName, &device))
        return OpenDevice(device, dwDesiredAccess, dwShareMode, dwCreationDisposition,
                          dwFlagsAndAttributes);
    // Overlapped I/O would need its completion event signalled; the product opens its
    // files synchronously, so an overlapped file is refused rather than half served.
    if (dwFlagsAndAttributes & FILE_FLAG_OVERLAPPED)
        return Fail(qw::UnsupportedError("CreateFileA: FILE_FLAG_OVERLAPPED"));

    DWORD access = dwDesiredAccess;
    if (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) access |= DELETE;
    DWORD mapped = qw::FileObject::MapGenericAccess(access);
    bool writes = (mapped & (FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
    bool truncates =
        dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING;
    // TRUNCATE_EXISTING needs the right to write the data it throws away.
    if (dwCreationDisposition == TRUNCATE_EXISTING && !(mapped & FILE_WRITE_DATA))
        return Fail(ERROR_INVALID_PARAMETER);

    qw::paths::Resolved r;
    DWORD error = 0;
    if (!qw::paths::Resolve(lpFileName, &r, &error)) return Fail(error);
    struct stat st;
    bool exists = r.exists && ::stat(r.host.c_str(), &st) == 0;
    bool directory = exists && S_ISDIR(st.st_mode);
    if ((r.trailingSeparator || r.IsRoot()) && !directory)
        return Fail(exists ? ERROR_INVALID_NAME : ERROR_PATH_NOT_FOUND);

    int fd = -1;
    if (exists) {
        if (dwCreationDisposition == CREATE_NEW) return Fail(ERROR_FILE_EXISTS);
        if (directory) {
            // A folder opens only for backup semantics, and is never overwritten.
            if (!(dwFlagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) || truncates)
                return Fail(ERROR_ACCESS_DENIED);
            fd = ::open(r.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        } else {
            if (qw::hostfs::IsReadOnly(st) &&
                (writes || truncates || (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE)))
                return Fail(ERROR_ACCESS_DENIED);
            fd = ::open(r.host.c_str(), OpenFlags(mapped));
            // A handle for attributes only needs no read permission.
            if (fd < 0 && errno == EACCES && !(mapped & (FILE_READ_DATA | FILE_EXECUTE)) && !writes)
                fd = ::open(r.host.c_str(), O_PATH | O_CLOEXEC);
        }
    } else {
        if (dwCreationDisposition == OPEN_EXISTING || dwCreationDisposition == TRUNCATE_EXISTING)
            return Fail(ERROR_FILE_NOT_FOUND);
        if (!qw::hostfs::FolderWritable(r.host.parent_path())) return Fail(ERROR_ACCESS_DENIED);
        mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
        fd = ::open(r.host.c_str(), OpenFlags(mapped) | O_CREAT | O_EXCL, mode);
        if (fd < 0 && errno == EEXIST) return Fail(ERROR_FILE_EXISTS);
    }
    if (fd < 0) return Fail(qw::hostfs::ErrorFromErrno(errno));

    auto file = std::make_shared<qw::DiskFile>(fd, access, dwShareMode, r.host, r.drive, directory);
    if (!qw::fileshare::Admit(file.get())) return Fail(ERROR_SHARING_VIOLATION);
    if (exists && truncates && !directory) {
        int done = (OpenFlags(mapped) & O_ACCMODE) != O_RDONLY ? ::ftruncate(fd, 0)
                                                               : ::truncate(r.host.c_str(), 0);
        if (done != 0) return Fail(qw::hostfs::ErrorFromErrno(errno));
    }
    if (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) file->SetDeleteOnClose();
    HANDLE handle = qw::handles::Insert(std::move(file));
    // CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing file and say so.
    bool reportsExisting =
        dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS;
    SetLastError(exists && reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}
