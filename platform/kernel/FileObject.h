// What CreateFileA hands out: a file or folder on a drive, or a device. Kept in the
// process handle table; the descriptor is there for the layers that work on it.
#pragma once

#include <sys/types.h>
#include <wintypes.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

#include "kernel/HandleTable.h"

namespace qw {

class FileObject : public KernelObject {
public:
    // Takes over `fd` (may be -1 for a device without one). `access` is the
    // caller's access mask with generic rights mapped to FILE_* rights.
    FileObject(int fd, DWORD access, DWORD share);
    ~FileObject() override;
    FileObject(const FileObject&) = delete;
    FileObject& operator=(const FileObject&) = delete;

    int Fd() const { return fd_; }
    DWORD Access() const { return access_; }
    DWORD Share() const { return share_; }
    bool CanRead() const;
    bool CanWrite() const;

    // ReadFile and WriteFile of this object: from the current position, or from
    // `offset` when given (a synchronous handle with an OVERLAPPED offset, which
    // moves the position as well). False with *error set on failure.
    virtual bool Read(void* buffer, DWORD size, const uint64_t* offset, DWORD* done, DWORD* error);
    virtual bool Write(const void* buffer, DWORD size, const uint64_t* offset, DWORD* done,
                       DWORD* error);

    // Maps GENERIC_* rights onto the FILE_* rights they stand for.
    static DWORD MapGenericAccess(DWORD access);

protected:
    // One call at a time moves a handle's position, as Windows serialises the
    // I/O of a synchronous handle.
    std::mutex io_;

private:
    int fd_;
    DWORD access_;
    DWORD share_;
};

// A file or folder on a drive.
class DiskFile : public FileObject {
public:
    DiskFile(int fd, DWORD access, DWORD share, std::filesystem::path host, char drive,
             bool directory);
    ~DiskFile() override;

    const std::filesystem::path& Host() const { return host_; }
    char Drive() const { return drive_; }
    bool IsDirectory() const { return directory_; }
    dev_t Device() const { return device_; }
    ino_t Inode() const { return inode_; }
    // FILE_FLAG_DELETE_ON_CLOSE: the file goes when this handle closes.
    void SetDeleteOnClose() { deleteOnClose_ = true; }

    bool Read(void* buffer, DWORD size, const uint64_t* offset, DWORD* done, DWORD* error) override;
    bool Write(const void* buffer, DWORD size, const uint64_t* offset, DWORD* done,
               DWORD* error) override;

private:
    std::filesystem::path host_;
    char drive_;
    bool directory_;
    bool deleteOnClose_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

namespace fileshare {

// Windows' sharing rules among the process's open handles of one file: whether an
// open with `access` (FILE_* or GENERIC_* rights) and `share` may join the handles
// open now. Handles opened only for attributes take no part.
bool Allows(dev_t device, ino_t inode, DWORD access, DWORD share);
// Whether some handle of the process has the file open.
bool IsOpen(dev_t device, ino_t inode);

// Adds a newly opened file to the process's open handles, if the rules allow it.
bool Admit(DiskFile* file);
void Unregister(DiskFile* file);

}  // namespace fileshare
}  // namespace qw
