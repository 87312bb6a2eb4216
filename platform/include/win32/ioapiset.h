// DeviceIoControl: a control request to the device behind a handle from CreateFileA.
#pragma once

#include "minwinbase.h"
#include "winioctl.h"
#include "wintypes.h"

// Synchronous only: lpOverlapped must be null (the product opens its devices
// without FILE_FLAG_OVERLAPPED), and lpBytesReturned must then be given.
WINBASEAPI BOOL WINAPI DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer,
                                       DWORD nInBufferSize, LPVOID lpOutBuffer,
                                       DWORD nOutBufferSize, LPDWORD lpBytesReturned,
                                       LPOVERLAPPED lpOverlapped);
