// What GetMessage and PeekMessage ask for: messages of one window and its
// children (HWND(-1): thread messages only; null: any), within a range of
// message numbers (0, 0: all).
#pragma once

#include <winuser.h>

#include "desktop/client/Hierarchy.h"

namespace qw::desktop {

struct MessageFilter {
    HWND hwnd;
    UINT first = 0;
    UINT last = 0;

    bool Matches(HWND target, UINT msg) const {
        if (hwnd) {
            if (hwnd == HWND(-1)) {
                if (target) return false;
            } else if (target != hwnd && !IsDescendant(hwnd, target)) {
                return false;
            }
        }
        return (first == 0 && last == 0) || (msg >= first && msg <= last);
    }
    bool Matches(const MSG& m) const { return Matches(m.hwnd, m.message); }
};

}  // namespace qw::desktop
