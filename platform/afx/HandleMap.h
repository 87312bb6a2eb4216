// The window objects of the process by window handle. An object belongs to the
// thread that attached it: only that thread finds it, as its window procedure
// runs there.
#pragma once

#include <afxwin.h>

namespace qw::afx::handlemap {

bool Add(HWND hWnd, CWnd* wnd);  // false when the window has an object already
void Remove(HWND hWnd, const CWnd* wnd);
CWnd* Find(HWND hWnd);  // the calling thread's object for the window, or null

}  // namespace qw::afx::handlemap
