// A window's attributes, declared once. From this list come the server's record
// (server/ServerWindow.h), the shared table's slot, the facts a reader gets and
// the reader (SharedWindowTable.h), the publisher (server/SharedWindows.cpp), the
// record that `quellwatt windows` lists (WindowInfo, areas/Connection.def) and
// the copies that the owning process keeps (client/LocalWindows.h). A new
// attribute is one line here.
//
//   X(type, name, listedAs, shared, listed, local)
//     type      what the server keeps; a shared one is trivially copyable
//     listedAs  its type in WindowInfo
//     shared    yes: in the shared table, read by every process without asking
//     listed    yes: in WindowInfo
//     local     yes: the owning process keeps its own copy in its LocalWindow
//
// parent is a child window's parent, owner a top-level window's owner, id a child's
// control id (GWLP_ID); handles of
// other windows are kept as their 32-bit values. The window and client
// rectangles are in screen coordinates, the client one derived from the window's
// and its styles (NonClient.h). Only macros here, so that the
// list can be expanded anywhere, inside the protocol definition too.
#pragma once

#include <windef.h>

// clang-format off
#define QW_WINDOW_FIELDS(X)                                                  \
    X(uint32_t,        pid,         uint32_t,        yes, yes, no)          \
    X(uint32_t,        tid,         uint32_t,        yes, yes, yes)         \
    X(uint32_t,        parent,      HWND,            yes, yes, no)          \
    X(uint32_t,        owner,       HWND,            yes, yes, no)          \
    X(uint32_t,        style,       uint32_t,        yes, yes, no)          \
    X(uint32_t,        exStyle,     uint32_t,        yes, yes, no)          \
    X(bool,            messageOnly, bool,            yes, yes, no)          \
    X(uint32_t,        id,          uint32_t,        yes, yes, no)          \
    X(RECT,            windowRect,  RECT,            yes, no,  no)          \
    X(RECT,            clientRect,  RECT,            yes, no,  no)          \
    X(proto::AnsiText, className,   proto::AnsiText, no,  yes, no)          \
    X(proto::AnsiText, title,       proto::AnsiText, no,  yes, yes)
// clang-format on

// QW_WHEN_yes(x) is x, QW_WHEN_no(x) nothing: the columns above select.
#define QW_WHEN_yes(...) __VA_ARGS__
#define QW_WHEN_no(...)

// The listed fields as QW_FIELDs of a protocol record.
#define QW_LISTED_WINDOW_FIELD(type, name, listedAs, shared, listed, local) \
    QW_WHEN_##listed(QW_FIELD(listedAs, name))
