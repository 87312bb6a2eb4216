#include "kernel/FileDiskSpace.h"

#include <errhandlingapi.h>
#include <fileapi.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <winerror.h>

#include <fstream>
#include <mutex>
#include <sstream>

#include "kernel/Machine.h"
#include "kernel/WinPath.h"

namespace qw::disk {
namespace {

constexpr uint64_t kMegabyte = 1024 * 1024;

// machine.ini's disk settings, kept until the file changes.
struct IniCache {
    std::mutex lock;
    struct timespec mtime = {};
    off_t size = -1;
    ino_t inode = 0;
    Space space;
};

bool MachineDisk(Space* space) {
    Machine* m = Machine::TryCurrent();
    if (m == nullptr) return false;
    static IniCache* cache = new IniCache;
    std::lock_guard guard(cache->lock);
    struct stat st;
    if (::stat(m->IniPath().c_str(), &st) != 0) return false;
    // machine.ini is replaced by a rename when it changes: a new inode.
    if (st.st_ino != cache->inode || st.st_size != cache->size ||
        st.st_mtim.tv_sec != cache->mtime.tv_sec || st.st_mtim.tv_nsec != cache->mtime.tv_nsec) {
        std::ifstream in(m->IniPath(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        try {
            MachineConfig config = MachineConfig::Parse(text.str(), m->IniPath().string());
            cache->space.total =
                static_cast<uint64_t>(config.Integer("disk", "total_mb")) * kMegabyte;
            cache->space.free =
                static_cast<uint64_t>(config.Integer("disk", "free_mb")) * kMegabyte;
        } catch (const MachineError&) {
            // Half-written by another process: keep what we knew.
            if (cache->size < 0) return false;
        }
        cache->inode = st.st_ino;
        cache->size = st.st_size;
        cache->mtime = st.st_mtim;
    }
    *space = cache->space;
    return true;
}

}  // namespace

bool Query(char drive, Space* space) {
    if (drive == 'C') return MachineDisk(space);
    if (drive == 'Z') {
        struct statvfs vfs;
        if (::statvfs("/", &vfs) != 0) return false;
        space->total = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
        space->free = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
        return true;
    }
    return false;
}

}  // namespace qw::disk

BOOL WINAPI GetDiskFreeSpaceExA(LPCSTR lpDirectoryName,
                                PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                                PULARGE_INTEGER lpTotalNumberOfBytes,
                                PULARGE_INTEGER lpTotalNumberOfFreeBytes) {
    std::string dir = lpDirectoryName != nullptr ? lpDirectoryName : "";
    if (dir.empty()) dir = qw::paths::CurrentDirectory();
    qw::paths::Resolved r;
    DWORD error = 0;
    if (!qw::paths::Resolve(dir, &r, &error)) {
        SetLastError(error);
        return FALSE;
    }
    if (!r.exists) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (!r.isDirectory) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    qw::disk::Space space;
    if (!qw::disk::Query(r.drive, &space)) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    // No quotas: the caller may use all the free space.
    if (lpFreeBytesAvailableToCaller != nullptr)
        lpFreeBytesAvailableToCaller->QuadPart = space.free;
    if (lpTotalNumberOfBytes != nullptr) lpTotalNumberOfBytes->QuadPart = space.total;
    if (lpTotalNumberOfFreeBytes != nullptr) lpTotalNumberOfFreeBytes->QuadPart = space.free;
    return TRUE;
}
