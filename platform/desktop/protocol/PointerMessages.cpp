#include "desktop/protocol/PointerMessages.h"

namespace qw::desktop::proto {

Kind KindOf(UINT msg) {
    switch (msg) {
        case WM_SETTEXT:
        case WM_SETTINGCHANGE:
        case WM_DEVMODECHANGE:
            return Kind::TextIn;
        case WM_GETTEXT:
            return Kind::TextOut;
        case WM_COPYDATA:
            return Kind::CopyData;
        case WM_CREATE:
        case WM_NCCREATE:
        case WM_NCCALCSIZE:
        case WM_GETMINMAXINFO:
        case WM_WINDOWPOSCHANGING:
        case WM_WINDOWPOSCHANGED:
        case WM_STYLECHANGING:
        case WM_STYLECHANGED:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_DELETEITEM:
        case WM_COMPAREITEM:
        case WM_HELP:
        case WM_NOTIFY:
            return Kind::NotMarshalled;
        default:
            return Kind::None;
    }
}

}  // namespace qw::desktop::proto
