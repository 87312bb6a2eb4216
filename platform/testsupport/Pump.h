// Small things the in-process window tests share: handing out what the thread's queue holds,
// and a COLORREF as the 0x00RRGGBB that surfaces and screenshots hold.
#pragma once

#include <wingdi.h>
#include <winuser.h>

#include <cstdint>

namespace qw::test {

// Dispatches every message waiting for this thread, then returns.
inline void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

inline uint32_t Pixel(COLORREF c) {
    return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

}  // namespace qw::test
