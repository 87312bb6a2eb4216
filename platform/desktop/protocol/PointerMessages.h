// Messages whose parameters point at memory, by what can be done with them
// when they cross to another thread or process.
#pragma once

#include <winuser.h>

namespace qw::desktop::proto {

enum class Kind {
    None,          // plain values
    TextIn,        // lParam: a string (WM_SETTEXT, WM_SETTINGCHANGE, WM_DEVMODECHANGE)
    TextOut,       // wParam: capacity, lParam: buffer (WM_GETTEXT)
    CopyData,      // lParam: COPYDATASTRUCT
    NotMarshalled  // pointers that only stay valid within the process
};

Kind KindOf(UINT msg);

}  // namespace qw::desktop::proto
