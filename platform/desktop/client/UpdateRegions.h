// The part of each window that waits to be painted, kept by the process that owns
// the window (in its LocalWindow, under LocalWindows::Lock()). The region is one
// rectangle, the union of what was invalidated, in client coordinates; validating
// a part takes it off only when it covers the whole rectangle or a full band
// along one side. The thread's queue makes WM_PAINT from it.
#pragma once

#include <winuser.h>

#include <cstdint>

#include "desktop/client/MessageFilter.h"

namespace qw::desktop {

// Adds `rect` (null: the whole client area) to this thread's window's update
// region, clipped to the client area; a hidden window has none to add to.
void InvalidateOwn(HWND hwnd, const RECT* rect, bool erase);
// Takes `rect` (null: everything) off this thread's window's update region.
void ValidateOwn(HWND hwnd, const RECT* rect);
// The window shown: it and its visible children of this thread wait whole.
void InvalidateShown(HWND hwnd);
// The window's update rectangle (empty when none) and whether erasing was asked.
bool UpdateRectOf(HWND hwnd, RECT* rect, bool* erase);
// The first window of thread `tid` matching `filter` with something to paint,
// parents before children; null when none.
HWND NextToPaint(uint32_t tid, const MessageFilter& filter);

// The window's class brush (hbrBackground), null when it has none.
HBRUSH BackgroundOf(HWND hwnd);

// DefWindowProc's WM_ERASEBKGND needs drawing, which lives above this layer: the
// layer that paints registers how to erase (from a static initialiser). Without
// one, or without a class brush, nothing is erased and WM_ERASEBKGND answers 0.
using BackgroundEraser = LRESULT (*)(HWND hwnd, HDC dc, HBRUSH brush);
void RegisterBackgroundEraser(BackgroundEraser eraser);
LRESULT EraseBackground(HWND hwnd, HDC dc);

// kOpInvalidate and kOpValidate in the owning thread.
LRESULT RunUpdate(bool invalidate, HWND hwnd, WPARAM packedRect, LPARAM flags);

}  // namespace qw::desktop
