// Reading and writing an open file, and its size.
#include <errhandlingapi.h>
#include <fileapi.h>
#include <sys/stat.h>
#include <unistd.h>
#include <winerror.h>

#include "kernel/FileHost.h"
#include "kernel/FileObject.h"

namespace {

std::shared_ptr<qw::FileObject> Lookup(HANDLE handle) {
    return qw::handles::Get<qw::FileObject>(handle);  // sets ERROR_INVALID_HANDLE
}

uint64_t OffsetOf(const OVERLAPPED* overlapped) {
    return (static_cast<uint64_t>(overlapped->OffsetHigh) << 32) | overlapped->Offset;
}

}  // namespace

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                     LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped) {
    if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = 0;
    auto file = Lookup(hFile);
    if (!file) return FALSE;
    if (lpNumberOfBytesRead == nullptr && lpOverlapped == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!file->CanRead()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    uint64_t offset = lpOverlapped != nullptr ? OffsetOf(lpOverlapped) : 0;
    DWORD done = 0;
    DWORD error = 0;
    bool ok =
        file->Read(lpBuffer, nNumberOfBytesToRead, lpOverlapped ? &offset : nullptr, &done, &error);
    if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = done;
    if (lpOverlapped != nullptr) {
        lpOverlapped->Internal = ok ? 0 : error;
        lpOverlapped->InternalHigh = done;
    }
    if (!ok) SetLastError(error);
    return ok ? TRUE : FALSE;
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                      LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
    if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = 0;
    auto file = Lookup(hFile);
    if (!file) return FALSE;
    if (lpNumberOfBytesWritten == nullptr && lpOverlapped == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!file->CanWrite()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    uint64_t offset = lpOverlapped != nullptr ? OffsetOf(lpOverlapped) : 0;
    DWORD done = 0;
    DWORD error = 0;
    bool ok = file->Write(lpBuffer, nNumberOfBytesToWrite, lpOverlapped ? &offset : nullptr, &done,
                          &error);
    if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = done;
    if (lpOverlapped != nullptr) {
        lpOverlapped->Internal = ok ? 0 : error;
        lpOverlapped->InternalHigh = done;
    }
    if (!ok) SetLastError(error);
    return ok ? TRUE : FALSE;
}

DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    auto file = Lookup(hFile);
    if (!file) return INVALID_FILE_SIZE;
    struct stat st;
    if (file->Fd() < 0 || ::fstat(file->Fd(), &st) != 0) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return INVALID_FILE_SIZE;
    }
    uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    if (lpFileSizeHigh != nullptr) *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
    DWORD low = static_cast<DWORD>(size);
    // The low part may be 0xFFFFFFFF; callers then tell success by the error code.
    if (low == INVALID_FILE_SIZE) SetLastError(NO_ERROR);
    return low;
}
