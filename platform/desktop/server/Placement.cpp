#include "desktop/server/Placement.h"

#include <winuser.h>

#include "desktop/protocol/NonClient.h"

namespace qw::desktop::server {
namespace {

// Default positions step down and right by a caption and a frame, eight times over.
constexpr LONG kCascadeStep = kCaption + kFixedFrame;
constexpr uint32_t kCascadeSteps = 8;

}  // namespace

RECT InitialWindowRect(uint32_t style, int32_t x, int32_t y, int32_t cx, int32_t cy,
                       const RECT* parentClient, uint32_t cascade) {
    bool overlapped = !(style & (WS_CHILD | WS_POPUP));
    if (x == CW_USEDEFAULT) {
        if (overlapped) {
            x = y = static_cast<int32_t>((cascade % kCascadeSteps) * kCascadeStep);
        } else {
            x = y = 0;
        }
    }
    if (cx == CW_USEDEFAULT) {
        if (overlapped) {
            // Three quarters of the screen, as Windows gives a default window.
            cx = kScreenWidth * 3 / 4;
            cy = kScreenHeight * 3 / 4;
        } else {
            cx = cy = 0;
        }
    }
    if (cx < 0) cx = 0;
    if (cy < 0) cy = 0;
    LONG left = x, top = y;
    if (parentClient != nullptr) {
        left += parentClient->left;
        top += parentClient->top;
    }
    return RECT{left, top, left + cx, top + cy};
}

}  // namespace qw::desktop::server
