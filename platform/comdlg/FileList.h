// The dialogs' list of a folder's entries is a "ListBox" drawn by its dialog
// (LBS_OWNERDRAWFIXED with strings): each row a mark — a folder for an entry whose item data
// is nonzero, else a page — and the entry's name.
#pragma once

#include <windef.h>
#include <winuser.h>

namespace qw::comdlg {

// The styles of the list in the dialog's template.
inline constexpr DWORD kFileListStyle = WS_BORDER | WS_TABSTOP | WS_GROUP | WS_VSCROLL |
                                        LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                                        LBS_NOINTEGRALHEIGHT;

// WM_MEASUREITEM for the list: a row of the dialog's font, at least 16 pixels.
void MeasureFileRow(HWND dialog, MEASUREITEMSTRUCT* mis);
// WM_DRAWITEM for the list.
void DrawFileRow(const DRAWITEMSTRUCT& dis);

}  // namespace qw::comdlg
