#include "LCDBright.h"

#include <AQWTrace.h>
#include <fileapi.h>
#include <handleapi.h>
#include <ioapiset.h>
#include <ntddvdeo.h>

#include <cstring>

CLCDBright::~CLCDBright() {
    if (m_hDevice != INVALID_HANDLE_VALUE) CloseHandle(m_hDevice);
}

void CLCDBright::Open() {
    m_hDevice = CreateFileA("\\\\.\\LCD", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (m_hDevice == INVALID_HANDLE_VALUE) AQW_TRACE(AQW_TRACE_LEVEL_OS);
}

void CLCDBright::QuerySupported() {
    std::memset(m_abValues, 0, sizeof m_abValues);
    m_dwCount = 0;
    DWORD dwReturned = 0;
    if (!DeviceIoControl(m_hDevice, IOCTL_VIDEO_QUERY_SUPPORTED_BRIGHTNESS, nullptr, 0, m_abValues,
                         sizeof m_abValues, &dwReturned, nullptr)) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return;
    }
    m_dwCount = dwReturned;
    if (m_dwCount == 0) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
}

void CLCDBright::GetLevel(int* pnLevel) {
    DISPLAY_BRIGHTNESS brightness = {};
    DWORD dwReturned = 0;
    if (!DeviceIoControl(m_hDevice, IOCTL_VIDEO_QUERY_DISPLAY_BRIGHTNESS, nullptr, 0, &brightness,
                         sizeof brightness, &dwReturned, nullptr)) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return;
    }
    BYTE bCurrent = brightness.ucACBrightness;
    if (brightness.ucDisplayPolicy == DISPLAYPOLICY_DC) {
        bCurrent = brightness.ucDCBrightness;
    } else if (brightness.ucDisplayPolicy != DISPLAYPOLICY_AC) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    }
    if (m_dwCount == 0) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return;
    }
    for (DWORD i = 0; i < m_dwCount; ++i) {
        if (m_abValues[i] >= bCurrent) {
            *pnLevel = static_cast<int>(i) + 1;
            return;
        }
    }
    // Brighter than every value the driver offers: the brightest level.
    AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    *pnLevel = static_cast<int>(m_dwCount);
}

void CLCDBright::SetLevel(USHORT usLevel) {
    if (usLevel < 1 || usLevel > m_dwCount) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return;
    }
    const BYTE bValue = m_abValues[usLevel - 1];
    // Policy 3: the same value on mains and on battery.
    DISPLAY_BRIGHTNESS brightness = {DISPLAYPOLICY_BOTH, bValue, bValue};
    DWORD dwReturned = 0;
    if (!DeviceIoControl(m_hDevice, IOCTL_VIDEO_SET_DISPLAY_BRIGHTNESS, &brightness,
                         sizeof brightness, nullptr, 0, &dwReturned, nullptr))
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
}

void CLCDBright::Close() {
    if (!CloseHandle(m_hDevice)) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    m_hDevice = INVALID_HANDLE_VALUE;
}
