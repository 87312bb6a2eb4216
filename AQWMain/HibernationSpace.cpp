/*
 * Compares the system drive's free space with the installed memory and answers whether the first
 * covers the second.
 */
#include "HibernationSpace.h"

#include <fileapi.h>
#include <processenv.h>
#include <sysinfoapi.h>

#include <string>

#include "AQWTrace.h"

bool HibernationFileFits() {
    char drive[128] = {};
    DWORD n = GetEnvironmentVariableA("SystemDrive", drive, sizeof drive);
    // A result of 128 or more is the size needed, not a copied string, so the fallback drive is
    // used then too.
    std::string root = n > 0 && n < sizeof drive ? drive : "C:\\";
    if (root.back() != '\\') root += '\\';
    ULARGE_INTEGER available{}, total{}, free{};
    if (!GetDiskFreeSpaceExA(root.c_str(), &available, &total, &free)) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return false;
    }
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    if (!GlobalMemoryStatusEx(&memory)) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return false;
    }
    ULONGLONG freeMb = free.QuadPart >> 20;
    // 8192 MB of memory asks for 8193 MB free.
    ULONGLONG memoryMb = memory.ullTotalPhys / 1024 / 1024 + 1;
    return freeMb >= memoryMb;
}
