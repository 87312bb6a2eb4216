// FindFirstFileA / FindNextFileA / FindClose: a search lists the matching entries
// of one folder, "." and ".." first outside a drive's root, then the names in the
// folder's order; the pattern is matched against the long and the short name.
#include <errhandlingapi.h>
#include <fcntl.h>
#include <fileapi.h>
#include <sys/stat.h>
#include <unistd.h>
#include <winerror.h>

#include <cstring>
#include <vector>

#include "kernel/FileHost.h"
#include "kernel/FindPattern.h"
#include "kernel/HandleTable.h"
#include "kernel/ShortName.h"
#include "kernel/WinPath.h"

namespace {

namespace fs = std::filesystem;

class FindSearch : public qw::KernelObject {
public:
    std::vector<WIN32_FIND_DATAA> found;
    size_t next = 0;
};

WIN32_FIND_DATAA Describe(const struct stat& st, const std::string& name,
                          const std::string& alias) {
    WIN32_FIND_DATAA data;
    std::memset(&data, 0, sizeof data);
    data.dwFileAttributes = qw::hostfs::Attributes(st);
    data.ftCreationTime = qw::hostfs::ToFileTime(st.st_mtim);
    data.ftLastAccessTime = qw::hostfs::ToFileTime(st.st_atim);
    data.ftLastWriteTime = qw::hostfs::ToFileTime(st.st_mtim);
    if (!S_ISDIR(st.st_mode)) {
        uint64_t size = static_cast<uint64_t>(st.st_size);
        data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        data.nFileSizeLow = static_cast<DWORD>(size);
    }
    std::strncpy(data.cFileName, name.c_str(), sizeof data.cFileName - 1);
    std::strncpy(data.cAlternateFileName, alias.c_str(), sizeof data.cAlternateFileName - 1);
    return data;
}

// One statx call gives what stat does and the creation time where the host keeps
// one (else the write time stands for it).
bool StatEntry(int folder, const std::string& name, struct stat* st, struct timespec* created) {
    struct statx stx;
    unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
    if (::statx(folder, name.c_str(), 0, mask, &stx) != 0 &&
        ::statx(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, mask, &stx) != 0)
        return false;
    std::memset(st, 0, sizeof *st);
    st->st_mode = stx.stx_mode;
    st->st_size = static_cast<off_t>(stx.stx_size);
    st->st_atim = {static_cast<time_t>(stx.stx_atime.tv_sec), stx.stx_atime.tv_nsec};
    st->st_mtim = {static_cast<time_t>(stx.stx_mtime.tv_sec), stx.stx_mtime.tv_nsec};
    *created = (stx.stx_mask & STATX_BTIME)
                   ? timespec{static_cast<time_t>(stx.stx_btime.tv_sec), stx.stx_btime.tv_nsec}
                   : st->st_mtim;
    return true;
}

HANDLE Fail(DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

HANDLE WINAPI FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
    if (lpFileName == nullptr || lpFindFileData == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    qw::paths::Resolved r;
    DWORD error = 0;
    if (!qw::paths::Resolve(lpFileName, &r, &error, qw::paths::LastName::Pattern))
        return Fail(error);
    // A folder name with a trailing '\' (or a bare root) names no file to find.
    if (r.IsRoot() || r.trailingSeparator) return Fail(ERROR_FILE_NOT_FOUND);

    fs::path folder = r.host.parent_path();
    qw::find::Pattern pattern(r.name);
    auto search = std::make_shared<FindSearch>();
    struct stat st;
    // Outside a drive's root a folder lists itself and its parent first.
    bool inRoot = r.windows.rfind('\\') == 2;
    if (!inRoot) {
        for (const char* dots : {".", ".."}) {
            if (pattern.Matches(dots) && ::stat((folder / dots).c_str(), &st) == 0)
                search->found.push_back(Describe(st, dots, ""));
        }
    }
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const qw::shortnames::Entry& e : qw::shortnames::ListFolder(folder)) {
        if (!pattern.Matches(e.name) && !(!e.alias.empty() && pattern.Matches(e.alias))) continue;
        // A host name longer than Windows allows cannot be listed.
        struct timespec created;
        if (e.name.size() >= MAX_PATH || !StatEntry(folderFd, e.host, &st, &created)) continue;
        WIN32_FIND_DATAA data = Describe(st, e.name, e.alias);
        data.ftCreationTime = qw::hostfs::ToFileTime(created);
        search->found.push_back(data);
    }
    if (folderFd >= 0) ::close(folderFd);
    if (search->found.empty()) return Fail(ERROR_FILE_NOT_FOUND);
    *lpFindFileData = search->found[0];
    search->next = 1;
    return qw::handles::Insert(std::move(search));
}

BOOL WINAPI FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) {
    auto search = qw::handles::Get<FindSearch>(hFindFile);
    if (!search) return FALSE;
    if (lpFindFileData == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (search->next >= search->found.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *lpFindFileData = search->found[search->next++];
    return TRUE;
}

BOOL WINAPI FindClose(HANDLE hFindFile) {
    if (!qw::handles::Get<FindSearch>(hFindFile)) return FALSE;
    return qw::handles::Remove(hFindFile) ? TRUE : FALSE;
}
