// DeviceIoControl: the I/O manager's part (the handle, the buffers, the access the
// control code asks for), then the device's.
#include <errhandlingapi.h>
#include <ioapiset.h>
#include <winerror.h>

#include "kernel/HandleTable.h"
#include "kernel/Unsupported.h"
#include "machine/DeviceObject.h"

BOOL WINAPI DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer,
                            DWORD nInBufferSize, LPVOID lpOutBuffer, DWORD nOutBufferSize,
                            LPDWORD lpBytesReturned, LPOVERLAPPED lpOverlapped) {
    auto fail = [](DWORD error) {
        SetLastError(error);
        return FALSE;
    };
    auto object = qw::handles::GetAny(hDevice);
    if (!object) return fail(ERROR_INVALID_HANDLE);
    auto device = std::dynamic_pointer_cast<qw::machine::DeviceObject>(object);
    if (!device) {
        // A file answers no device's control codes.
        return fail(std::dynamic_pointer_cast<qw::FileObject>(object) ? ERROR_INVALID_FUNCTION
                                                                      : ERROR_INVALID_HANDLE);
    }
    // The devices here are synchronous; an overlapped request would need its event.
    if (lpOverlapped != nullptr) return fail(qw::UnsupportedError("DeviceIoControl: lpOverlapped"));
    if (lpBytesReturned == nullptr) return fail(ERROR_NOACCESS);
    *lpBytesReturned = 0;
    if ((lpInBuffer == nullptr && nInBufferSize > 0) ||
        (lpOutBuffer == nullptr && nOutBufferSize > 0))
        return fail(ERROR_NOACCESS);
    DWORD access = (dwIoControlCode >> 14) & 3;
    if (((access & FILE_READ_ACCESS) && !device->CanRead()) ||
        ((access & FILE_WRITE_ACCESS) && !device->CanWrite()))
        return fail(ERROR_ACCESS_DENIED);
    DWORD error = 0;
    DWORD returned = 0;
    if (!device->Control(dwIoControlCode, lpInBuffer, nInBufferSize, lpOutBuffer, nOutBufferSize,
                         &returned, &error))
        return fail(error);
    *lpBytesReturned = returned;
    return TRUE;
}
