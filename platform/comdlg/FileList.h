// The dialogs' list of a folder's entries: the class "QwFileList", a single-selection list
// that answers the list box messages the dialog sends (LB_ADDSTRING, LB_RESETCONTENT,
// LB_SETCURSEL, LB_GETCURSEL, LB_GETCOUNT, LB_GETTEXT, LB_GETTEXTLEN, LB_SETITEMDATA,
// LB_GETITEMDATA, LB_GETITEMRECT, LB_GETTOPINDEX) and tells its parent LBN_SELCHANGE and
// LBN_DBLCLK, so that a "ListBox" can take its place. An entry whose item data is nonzero
// is drawn as a folder.
#pragma once

#include <windef.h>
#include <winuser.h>

#ifndef LB_ADDSTRING
#define LB_ADDSTRING 0x0180
#define LB_RESETCONTENT 0x0184
#define LB_SETCURSEL 0x0186
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_GETTOPINDEX 0x018E
#define LB_GETITEMRECT 0x0198
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_ERR (-1)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#endif

namespace qw::comdlg {

inline constexpr const char* kFileListClass = "QwFileList";
void RegisterFileList();

}  // namespace qw::comdlg
