#include "kernel/FileObject.h"

#include <fcntl.h>
#include <fileapi.h>
#include <sys/stat.h>
#include <unistd.h>
#include <winerror.h>

#include <map>
#include <mutex>

#include "kernel/FileDiskSpace.h"
#include "kernel/FileHost.h"

namespace qw {
namespace {

constexpr DWORD kReadRights = FILE_READ_DATA | FILE_EXECUTE;
constexpr DWORD kWriteRights = FILE_WRITE_DATA | FILE_APPEND_DATA;

bool Fail(DWORD* error, DWORD code) {
    *error = code;
    return false;
}

bool Seek(int fd, const uint64_t* offset, DWORD* error) {
    if (offset != nullptr && ::lseek(fd, static_cast<off_t>(*offset), SEEK_SET) < 0)
        return Fail(error, hostfs::ErrorFromErrno(errno));
    return true;
}

}  // namespace

// ---- FileObject ----

FileObject::FileObject(int fd, DWORD access, DWORD share)
    : fd_(fd), access_(MapGenericAccess(access)), share_(share) {}

FileObject::~FileObject() {
    if (fd_ >= 0) ::close(fd_);
}

DWORD FileObject::MapGenericAccess(DWORD access) {
    DWORD mapped = access & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL);
    if (access & (GENERIC_READ | GENERIC_ALL))
        mapped |= FILE_READ_DATA | FILE_READ_ATTRIBUTES | FILE_READ_EA | READ_CONTROL | SYNCHRONIZE;
    if (access & (GENERIC_WRITE | GENERIC_ALL))
        mapped |= FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_ATTRIBUTES | FILE_WRITE_EA |
                  READ_CONTROL | SYNCHRONIZE;
    if (access & (GENERIC_EXECUTE | GENERIC_ALL))
        mapped |= FILE_EXECUTE | FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE;
    if (access & GENERIC_ALL) mapped |= DELETE;
    return mapped;
}

bool FileObject::CanRead() const {
    return (access_ & FILE_READ_DATA) != 0;
}
bool FileObject::CanWrite() const {
    return (access_ & kWriteRights) != 0;
}

bool FileObject::Read(void* buffer, DWORD size, const uint64_t* offset, DWORD* done, DWORD* error) {
    *done = 0;
    if (fd_ < 0) return Fail(error, ERROR_INVALID_FUNCTION);
    std::lock_guard guard(io_);
    if (!Seek(fd_, offset, error)) return false;
    auto* out = static_cast<char*>(buffer);
    while (*done < size) {
        ssize_t n = ::read(fd_, out + *done, size - *done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            return Fail(error,
                        errno == EISDIR ? ERROR_INVALID_FUNCTION : hostfs::ErrorFromErrno(errno));
        if (n == 0) break;  // end of file: success with what was read
        *done += static_cast<DWORD>(n);
    }
    return true;
}

bool FileObject::Write(const void* buffer, DWORD size, const uint64_t* offset, DWORD* done,
                       DWORD* error) {
    *done = 0;
    if (fd_ < 0) return Fail(error, ERROR_INVALID_FUNCTION);
    std::lock_guard guard(io_);
    if (!Seek(fd_, offset, error)) return false;
    const auto* in = static_cast<const char*>(buffer);
    while (*done < size) {
        ssize_t n = ::write(fd_, in + *done, size - *done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail(error, hostfs::ErrorFromErrno(n < 0 ? errno : ENOSPC));
        *done += static_cast<DWORD>(n);
    }
    return true;
}

// ---- DiskFile ----

DiskFile::DiskFile(int fd, DWORD access, DWORD share, std::filesystem::path host, char drive,
                   bool directory)
    : FileObject(fd, access, share), host_(std::move(host)), drive_(drive), directory_(directory) {
    struct stat st;
    if (::fstat(fd, &st) == 0) {
        device_ = st.st_dev;
        inode_ = st.st_ino;
    }
}

DiskFile::~DiskFile() {
    fileshare::Unregister(this);
    if (deleteOnClose_) {
        // Only if the name still means this file: it may have been renamed meanwhile.
        struct stat st;
        if (::lstat(host_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_)
            ::unlink(host_.c_str());
    }
}

bool DiskFile::Read(void* buffer, DWORD size, const uint64_t* offset, DWORD* done, DWORD* error) {
    if (directory_) {
        *done = 0;
        return Fail(error, ERROR_INVALID_FUNCTION);
    }
    return FileObject::Read(buffer, size, offset, done, error);
}

bool DiskFile::Write(const void* buffer, DWORD size, const uint64_t* offset, DWORD* done,
                     DWORD* error) {
    *done = 0;
    if (directory_) return Fail(error, ERROR_INVALID_FUNCTION);
    // The machine's disk has the free space that machine.ini gives it: a write
    // that would grow the file beyond it fails as a full disk does.
    disk::Space space;
    struct stat st;
    if (size > 0 && drive_ == 'C' && disk::Query('C', &space) && ::fstat(Fd(), &st) == 0) {
        bool append = (::fcntl(Fd(), F_GETFL) & O_APPEND) != 0;
        off_t start = offset != nullptr ? static_cast<off_t>(*offset)
                      : append          ? st.st_size
                                        : ::lseek(Fd(), 0, SEEK_CUR);
        uint64_t end = static_cast<uint64_t>(start) + size;
        uint64_t growth = end > static_cast<uint64_t>(st.st_size) ? end - st.st_size : 0;
        if (growth > space.free) return Fail(error, ERROR_DISK_FULL);
    }
    return FileObject::Write(buffer, size, offset, done, error);
}

// ---- sharing ----

namespace fileshare {
namespace {

struct Table {
    std::mutex lock;
    std::multimap<std::pair<dev_t, ino_t>, DiskFile*> open;
};

Table& table() {
    static Table* t = new Table;
    return *t;
}

constexpr DWORD kDataRights = kReadRights | kWriteRights | DELETE;

bool Compatible(DWORD access, DWORD share, DWORD otherAccess, DWORD otherShare) {
    if ((access & kDataRights) == 0 || (otherAccess & kDataRights) == 0) return true;
    auto conflicts = [](DWORD wanted, DWORD allowed) {
        return ((wanted & kReadRights) && !(allowed & FILE_SHARE_READ)) ||
               ((wanted & kWriteRights) && !(allowed & FILE_SHARE_WRITE)) ||
               ((wanted & DELETE) && !(allowed & FILE_SHARE_DELETE));
    };
    return !conflicts(access, otherShare) && !conflicts(otherAccess, share);
}

bool AllowsLocked(Table& t, dev_t device, ino_t inode, DWORD access, DWORD share) {
    auto range = t.open.equal_range({device, inode});
    for (auto it = range.first; it != range.second; ++it)
        if (!Compatible(access, share, it->second->Access(), it->second->Share())) return false;
    return true;
}

}  // namespace

bool Allows(dev_t device, ino_t inode, DWORD access, DWORD share) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    return AllowsLocked(t, device, inode, FileObject::MapGenericAccess(access), share);
}

bool IsOpen(dev_t device, ino_t inode) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    return t.open.count({device, inode}) > 0;
}

bool Admit(DiskFile* file) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    if (!AllowsLocked(t, file->Device(), file->Inode(), file->Access(), file->Share()))
        return false;
    t.open.emplace(std::make_pair(file->Device(), file->Inode()), file);
    return true;
}

void Unregister(DiskFile* file) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    auto range = t.open.equal_range({file->Device(), file->Inode()});
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == file) {
            t.open.erase(it);
            return;
        }
    }
}

}  // namespace fileshare
}  // namespace qw
