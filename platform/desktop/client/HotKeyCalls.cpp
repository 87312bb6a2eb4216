// RegisterHotKey and UnregisterHotKey (winuser_input.h): the desktop keeps the chords
// (server/HotKeys.h) and posts WM_HOTKEY to the window that took one.
#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser.h>

#include "desktop/client/ThreadQueue.h"

using namespace qw::desktop;

BOOL WINAPI RegisterHotKey(HWND hWnd, int id, UINT fsModifiers, UINT vk) {
    proto::RegisterHotKeyReply reply;
    return ThreadQueue::Current().CallChecked(
               proto::RegisterHotKeyRequest{hWnd, id, fsModifiers, vk}, &reply)
               ? TRUE
               : FALSE;
}

BOOL WINAPI UnregisterHotKey(HWND hWnd, int id) {
    proto::UnregisterHotKeyReply reply;
    return ThreadQueue::Current().CallChecked(proto::UnregisterHotKeyRequest{hWnd, id}, &reply)
               ? TRUE
               : FALSE;
}
