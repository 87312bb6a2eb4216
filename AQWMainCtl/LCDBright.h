// The ACPI display device "\\.\LCD", for one brightness call. Every failing step is traced
// (this module's name) and the steps after it go on.
#pragma once

#include <wintypes.h>

class CLCDBright {
public:
    CLCDBright() = default;
    ~CLCDBright();
    CLCDBright(const CLCDBright&) = delete;
    CLCDBright& operator=(const CLCDBright&) = delete;

    void Open();
    // The supported brightness values, in the order the driver reports them.
    void QuerySupported();
    // The 1-based level of the current brightness. When it cannot be told (no device, no
    // values, a failed query) *pnLevel is left as it was; a brightness above every value is
    // the highest level; a display policy other than mains (1) or battery (2) reads the
    // mains value.
    void GetLevel(int* pnLevel);
    // Level L is table entry L - 1, for mains and battery alike.
    void SetLevel(USHORT usLevel);
    void Close();

private:
    HANDLE m_hDevice = INVALID_HANDLE_VALUE;
    BYTE m_abValues[256] = {};
    DWORD m_dwCount = 0;
};
