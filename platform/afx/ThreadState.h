// What the framework keeps per thread: the thread's CWinThread, the message its
// window procedure is handling, the window object being created, and the
// temporary objects FromHandle made for windows without one.
#pragma once

#include <afxwin.h>

namespace qw::afx {

DWORD CurrentThreadId();  // the same number the desktop gives the thread's windows

CWinThread*& CurrentThread();
CWnd*& WindowBeingCreated();  // set by CreateEx until the window's first message
MSG& CurrentMessage();

// The application object that `module` carries (a library's own), or null.
CWinApp* ApplicationOfModule(HMODULE module);

CWnd* FindTemporary(HWND hWnd);
CWnd* AddTemporary(HWND hWnd);
void FreeTemporaries();  // the window objects and the drawing objects, DCs and menus

}  // namespace qw::afx
