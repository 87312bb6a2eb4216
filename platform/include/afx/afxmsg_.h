// Message maps: the table of a class that says which member handles which
// message. Each entry macro names its handler through a small typed call, so a
// handler with the wrong signature is a compile error, not a bad cast.
#pragma once

#include <windows.h>
#include <winuser.h>

#include <type_traits>

#include "atltypes.h"

class CCmdTarget;
class CWnd;
class CDC;
class CScrollBar;

#ifndef WM_MOUSEWHEEL
#define WM_MOUSEWHEEL 0x020A
#define WHEEL_DELTA 120
#endif
#ifndef MK_LBUTTON
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
#endif

// Calls an entry's handler on the target with the message's parameters; the
// result is the message's result.
typedef LRESULT (*AFX_PMSGCALL)(CCmdTarget* pTarget, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // the window message; WM_COMMAND for command entries
    UINT nCode;     // a command entry's notification code (CN_COMMAND)
    UINT nID;       // a command entry's first and last command id
    UINT nLastID;
    const UINT* pnRegistered;  // a registered message: the variable holding its number
    AFX_PMSGCALL pfnCall;      // null ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();  // null for the root class
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define CN_COMMAND 0

#define afx_msg

namespace qw::afx {

template <class M>
struct HandlerOf;
template <class C, class F>
struct HandlerOf<F C::*> {
    using Class = C;
    using Function = F;
};

// How each kind of entry turns wParam and lParam into the handler's arguments
// and the handler's answer into the message's result.
struct CreateCall {
    using Handler = int(LPCREATESTRUCT);
    template <class T, class M>
    static LRESULT Call(T* t, M pfn, WPARAM, LPARAM l) {
        return (t->*pfn)(reinterpret_cast<LPCREATESTRUCT>(l));
    }
};
struct VoidCall {
    using Handler = void();
    template <class T, class M>
    static LRESULT Call(T* t, M pfn, WPARAM, LPARAM) {
        (t->*pfn)();
        return 0;
    }
};
struct TimerCall {
    using Handler = void(UINT_PTR);
    template <class T, class M>
    static LRESULT Call(T* t, M pfn, WPARAM w, LPARAM) {
        (t->*pfn)(static_cast<UINT_PTR>(w));
        return 0;
    }
};
struct EndSessionCall {
    using Handler = void(BOOL);
    template <class T, class M>
    static LRESULT Call(T* t, M pfn, WPARAM w, LPARAM) {
        (t->*pfn)(static_cast<BOOL>(w));
        return 0;
    }
};
struct QueryEndSessionCall {
    using Handler = BOOL();
    template <class T, class M>
    static LRESULT Call(T* t, M pfn, WPARAM, LPARAM) {
        return (t->*pfn)();
    }
};
struct PowerBroadcastCall {
    using Handler = UINT(UINT, UINT);
    template <class T, class M>
    static LRESULT Call(T* t, M pfn, WPARAM w, LPARAM l) {
        return static_cast<LRESULT>((t->*pfn)(static_cast<UINT>(w), static_cast<UINT>(l)));
    }
};
struct MessageCall {
    using Handler = LRESULT(WPARAM, LPARAM);
    template <class T, class M>
    static LRESULT Call(T* t, M pfn, WPARAM w, LPARAM l) {
        return (t->*pfn)(w, l);
    }
};
// Command handlers get the command id in wParam from the routing.
struct CommandRangeCall {
    using Handler = void(UINT);
    template <class T, class M>
    static LRESULT Call(T* t, M pfn, WPARAM w, LPARAM) {
        (t->*pfn)(static_cast<UINT>(w));
        return 0;
    }
};

// The window and DC objects of handles in a message (permanent, else temporary).
CWnd* WndFromHandle(HWND hWnd);
CDC* DCFromHandle(HDC hDC);

// Painting, owner-drawn items, the mouse, the keyboard, focus, size and place,
// unpacked as the class library unpacks them.
struct EraseBkgndCall {
    using Handler = BOOL(CDC*);
    template <class T, class M>
    static LRESULT Call(T* t, M pfn, WPARAM w, LPARAM) {
        return (t->*pfn)(DCFromHandle(HDC(static_cast<uint32_t>(w))));
    }
};
// WM_MEASUREITEM and WM_DRAWITEM: the control's id and its record; handled answers TRUE.
template <class Record>
struct OwnerCall {
    using Handler = void(int, Record*);
    template <class T, class M>
    static LRESULT Call(T* t, M pfn, WPARAM w, LPARAM l) {
        (t->*pfn)(static_cast<int>(w), reinterpret_cast<Record*>(l));
        return TRUE;
    }
};
using MeasureItemCall = OwnerCall<MEASUREITEMSTRUCT>;
using DrawItemCall = OwnerCall<DRAWITEMSTRUCT>;
// The mouse's buttons and keys in wParam, the client point in lParam (signed words).
struct MouseCall {
    using Handler = void(UINT, CPoint);
    template <class T, class M>
    static LRESULT Call(T* t, M pfn, WPARAM w, LPARAM l) {
        (t->*pfn)(static_cast<UINT>(w), CPoint(l));
        return 0;
    }
};
// The keys in the low word, the signed turn in the high word, the screen point in lParam.
struct MouseWheelCall {
    using Handler = BOOL(UINT, short, CPoint);
    template <class T, class M>
    static LRESULT Call(T* t, M pfn, WPARAM w, LPARAM l) {
        return (t->*pfn)(static_cast<UINT>(w & 0xFFFF), static_cast<short>((w >> 16) & 0xFFFF),
                         CPoint(l));
    }
};
// The key or character, the repeat count (low word of lParam), the flags (high word).
struct KeyCall {
    using Handler = void(UINT, UINT, UINT);
    template <class T, class M>
    static LRESULT Call(T* t, M pfn, WPARAM w, LPARAM l) {
        (t->*pfn)(static_cast<UINT>(w), static_cast<UINT>(l & 0xFFFF),
                  static_cast<UINT>((l >> 16) & 0xFFFF));
        return 0;
    }
};
// The window under the cursor, the hit-test code (a signed low word) and the mouse message.
struct SetCursorCall {
    using Handler = BOOL(CWnd*, UINT, UINT);
    template <class T, class M>
    static LRESULT Call(T* t, M pfn, WPARAM w, LPARAM l) {
        return (t->*pfn)(WndFromHandle(HWND(static_cast<uint32_t>(w))),
                         static_cast<UINT>(static_cast<short>(l & 0xFFFF)),
                         static_cast<UINT>((l >> 16) & 0xFFFF));
    }
};
// The window losing or gaining the focus.
struct FocusCall {
    using Handler = void(CWnd*);
    template <class T, class M>
    static LRESULT Call(T* t, M pfn, WPARAM w, LPARAM) {
        (t->*pfn)(WndFromHandle(HWND(static_cast<uint32_t>(w))));
        return 0;
    }
};
// The kind of change, and the client area's width and height.
struct SizeCall {
    using Handler = void(UINT, int, int);
    template <class T, class M>
    static LRESULT Call(T* t, M pfn, WPARAM w, LPARAM l) {
        (t->*pfn)(static_cast<UINT>(w), static_cast<int>(l & 0xFFFF),
                  static_cast<int>((l >> 16) & 0xFFFF));
        return 0;
    }
};
// The client area's new origin, signed words.
struct MoveCall {
    using Handler = void(int, int);
    template <class T, class M>
    static LRESULT Call(T* t, M pfn, WPARAM, LPARAM l) {
        (t->*pfn)(static_cast<short>(l & 0xFFFF), static_cast<short>((l >> 16) & 0xFFFF));
        return 0;
    }
};

// WM_CTLCOLOR*: the control's DC and window and which kind of control (CTLCOLOR_*); the
// handler's brush is the answer.
template <UINT nCtlColor>
struct CtlColorCall {
    using Handler = HBRUSH(CDC*, CWnd*, UINT);
    template <class T, class M>
    static LRESULT Call(T* t, M pfn, WPARAM w, LPARAM l) {
        HBRUSH brush = (t->*pfn)(DCFromHandle(HDC(static_cast<uint32_t>(w))),
                                 WndFromHandle(HWND(static_cast<uint32_t>(l))), nCtlColor);
        return static_cast<LRESULT>(brush.value);
    }
};
// WA_* in the low word, minimised in the high word, the other window in lParam.
struct ActivateCall {
    using Handler = void(UINT, CWnd*, BOOL);
    template <class T, class M>
    static LRESULT Call(T* t, M pfn, WPARAM w, LPARAM l) {
        (t->*pfn)(static_cast<UINT>(w & 0xFFFF), WndFromHandle(HWND(static_cast<uint32_t>(l))),
                  static_cast<BOOL>((w >> 16) & 0xFFFF));
        return 0;
    }
};
struct GetMinMaxInfoCall {
    using Handler = void(MINMAXINFO*);
    template <class T, class M>
    static LRESULT Call(T* t, M pfn, WPARAM, LPARAM l) {
        (t->*pfn)(reinterpret_cast<MINMAXINFO*>(l));
        return 0;
    }
};
// The SB_* code in the low word, the position in the high word, the scroll bar or
// control in lParam (null for a window's own scroll bar).
struct ScrollCall {
    using Handler = void(UINT, UINT, CScrollBar*);
    template <class T, class M>
    static LRESULT Call(T* t, M pfn, WPARAM w, LPARAM l) {
        HWND bar(static_cast<uint32_t>(l));
        (t->*pfn)(static_cast<UINT>(w & 0xFFFF), static_cast<UINT>((w >> 16) & 0xFFFF),
                  bar ? reinterpret_cast<CScrollBar*>(WndFromHandle(bar)) : nullptr);
        return 0;
    }
};
struct ResultCall {
    using Handler = LRESULT();
    template <class T, class M>
    static LRESULT Call(T* t, M pfn, WPARAM, LPARAM) {
        return (t->*pfn)();
    }
};

template <class T, class Kind, auto pfn>
LRESULT Dispatch(CCmdTarget* target, WPARAM wParam, LPARAM lParam) {
    static_assert(std::is_member_function_pointer_v<decltype(pfn)>,
                  "a message map entry names a member function (&CClass::OnSomething)");
    using H = HandlerOf<decltype(pfn)>;
    static_assert(std::is_same_v<typename H::Function, typename Kind::Handler>,
                  "the handler's signature does not match its message map entry");
    static_assert(std::is_base_of_v<typename H::Class, T>,
                  "the handler is not a member of the class or one of its bases");
    return Kind::Call(static_cast<T*>(target), pfn, wParam, lParam);
}

}  // namespace qw::afx

#define DECLARE_MESSAGE_MAP()                     \
protected:                                        \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    virtual const AFX_MSGMAP* GetMessageMap() const;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)          \
    const AFX_MSGMAP* theClass::GetMessageMap() const { \
        return GetThisMessageMap();                     \
    }                                                   \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {   \
        using ThisClass [[maybe_unused]] = theClass;    \
        using TheBaseClass = baseClass;                 \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                         \
    { 0, 0, 0, 0, nullptr, nullptr }                                                              \
    }                                                                                             \
    ;                                                                                             \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                           \
    }

#define QW_ON_MESSAGE_KIND(message, kind, memberFxn) \
    {(message), 0, 0, 0, nullptr, &::qw::afx::Dispatch<ThisClass, ::qw::afx::kind, memberFxn>},

#define ON_WM_CREATE() QW_ON_MESSAGE_KIND(WM_CREATE, CreateCall, &ThisClass::OnCreate)
#define ON_WM_DESTROY() QW_ON_MESSAGE_KIND(WM_DESTROY, VoidCall, &ThisClass::OnDestroy)
#define ON_WM_NCDESTROY() QW_ON_MESSAGE_KIND(WM_NCDESTROY, VoidCall, &ThisClass::OnNcDestroy)
#define ON_WM_CLOSE() QW_ON_MESSAGE_KIND(WM_CLOSE, VoidCall, &ThisClass::OnClose)
#define ON_WM_TIMER() QW_ON_MESSAGE_KIND(WM_TIMER, TimerCall, &ThisClass::OnTimer)
#define ON_WM_ENDSESSION() \
    QW_ON_MESSAGE_KIND(WM_ENDSESSION, EndSessionCall, &ThisClass::OnEndSession)
#define ON_WM_QUERYENDSESSION() \
    QW_ON_MESSAGE_KIND(WM_QUERYENDSESSION, QueryEndSessionCall, &ThisClass::OnQueryEndSession)
#define ON_WM_POWERBROADCAST() \
    QW_ON_MESSAGE_KIND(WM_POWERBROADCAST, PowerBroadcastCall, &ThisClass::OnPowerBroadcast)

#define ON_WM_PAINT() QW_ON_MESSAGE_KIND(WM_PAINT, VoidCall, &ThisClass::OnPaint)
#define ON_WM_ERASEBKGND() \
    QW_ON_MESSAGE_KIND(WM_ERASEBKGND, EraseBkgndCall, &ThisClass::OnEraseBkgnd)
#define ON_WM_MEASUREITEM() \
    QW_ON_MESSAGE_KIND(WM_MEASUREITEM, MeasureItemCall, &ThisClass::OnMeasureItem)
#define ON_WM_DRAWITEM() QW_ON_MESSAGE_KIND(WM_DRAWITEM, DrawItemCall, &ThisClass::OnDrawItem)
#define ON_WM_MOUSEMOVE() QW_ON_MESSAGE_KIND(WM_MOUSEMOVE, MouseCall, &ThisClass::OnMouseMove)
#define ON_WM_LBUTTONDOWN() QW_ON_MESSAGE_KIND(WM_LBUTTONDOWN, MouseCall, &ThisClass::OnLButtonDown)
#define ON_WM_LBUTTONUP() QW_ON_MESSAGE_KIND(WM_LBUTTONUP, MouseCall, &ThisClass::OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() \
    QW_ON_MESSAGE_KIND(WM_LBUTTONDBLCLK, MouseCall, &ThisClass::OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() QW_ON_MESSAGE_KIND(WM_RBUTTONDOWN, MouseCall, &ThisClass::OnRButtonDown)
#define ON_WM_RBUTTONUP() QW_ON_MESSAGE_KIND(WM_RBUTTONUP, MouseCall, &ThisClass::OnRButtonUp)
#define ON_WM_MOUSEWHEEL() \
    QW_ON_MESSAGE_KIND(WM_MOUSEWHEEL, MouseWheelCall, &ThisClass::OnMouseWheel)
#define ON_WM_KEYDOWN() QW_ON_MESSAGE_KIND(WM_KEYDOWN, KeyCall, &ThisClass::OnKeyDown)
#define ON_WM_KEYUP() QW_ON_MESSAGE_KIND(WM_KEYUP, KeyCall, &ThisClass::OnKeyUp)
#define ON_WM_CHAR() QW_ON_MESSAGE_KIND(WM_CHAR, KeyCall, &ThisClass::OnChar)
#define ON_WM_SETCURSOR() QW_ON_MESSAGE_KIND(WM_SETCURSOR, SetCursorCall, &ThisClass::OnSetCursor)
#define ON_WM_SETFOCUS() QW_ON_MESSAGE_KIND(WM_SETFOCUS, FocusCall, &ThisClass::OnSetFocus)
#define ON_WM_KILLFOCUS() QW_ON_MESSAGE_KIND(WM_KILLFOCUS, FocusCall, &ThisClass::OnKillFocus)
#define ON_WM_SIZE() QW_ON_MESSAGE_KIND(WM_SIZE, SizeCall, &ThisClass::OnSize)
#define ON_WM_MOVE() QW_ON_MESSAGE_KIND(WM_MOVE, MoveCall, &ThisClass::OnMove)

#define ON_WM_SYSKEYDOWN() QW_ON_MESSAGE_KIND(WM_SYSKEYDOWN, KeyCall, &ThisClass::OnSysKeyDown)
#define ON_WM_SYSKEYUP() QW_ON_MESSAGE_KIND(WM_SYSKEYUP, KeyCall, &ThisClass::OnSysKeyUp)
#define ON_WM_ACTIVATE() QW_ON_MESSAGE_KIND(WM_ACTIVATE, ActivateCall, &ThisClass::OnActivate)
#define ON_WM_GETMINMAXINFO() \
    QW_ON_MESSAGE_KIND(WM_GETMINMAXINFO, GetMinMaxInfoCall, &ThisClass::OnGetMinMaxInfo)
#define ON_WM_HSCROLL() QW_ON_MESSAGE_KIND(WM_HSCROLL, ScrollCall, &ThisClass::OnHScroll)
#define ON_WM_VSCROLL() QW_ON_MESSAGE_KIND(WM_VSCROLL, ScrollCall, &ThisClass::OnVScroll)
#define ON_WM_SYSCOLORCHANGE() \
    QW_ON_MESSAGE_KIND(WM_SYSCOLORCHANGE, VoidCall, &ThisClass::OnSysColorChange)
#define ON_WM_THEMECHANGED() \
    QW_ON_MESSAGE_KIND(WM_THEMECHANGED, ResultCall, &ThisClass::OnThemeChanged)
// Every WM_CTLCOLOR* message goes to HBRUSH OnCtlColor(CDC*, CWnd*, UINT nCtlColor).
#define QW_ON_CTLCOLOR_KIND(kind) \
    QW_ON_MESSAGE_KIND(WM_CTLCOLORMSGBOX + (kind), CtlColorCall<(kind)>, &ThisClass::OnCtlColor)
#define ON_WM_CTLCOLOR()                    \
    QW_ON_CTLCOLOR_KIND(CTLCOLOR_MSGBOX)    \
    QW_ON_CTLCOLOR_KIND(CTLCOLOR_EDIT)      \
    QW_ON_CTLCOLOR_KIND(CTLCOLOR_LISTBOX)   \
    QW_ON_CTLCOLOR_KIND(CTLCOLOR_BTN)       \
    QW_ON_CTLCOLOR_KIND(CTLCOLOR_DLG)       \
    QW_ON_CTLCOLOR_KIND(CTLCOLOR_SCROLLBAR) \
    QW_ON_CTLCOLOR_KIND(CTLCOLOR_STATIC)

// memberFxn: LRESULT (CClass::*)(WPARAM, LPARAM), written &CClass::OnSomething.
#define ON_MESSAGE(message, memberFxn) QW_ON_MESSAGE_KIND(message, MessageCall, memberFxn)

// nMessageVariable: a UINT holding the number RegisterWindowMessage gave, read
// when a message arrives (so it may be set by a static initialiser elsewhere).
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
    {0,                                                    \
     0,                                                    \
     0,                                                    \
     0,                                                    \
     &(nMessageVariable),                                  \
     &::qw::afx::Dispatch<ThisClass, ::qw::afx::MessageCall, memberFxn>},

// Menu and accelerator commands and control notifications with code 0.
#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND,                  \
     CN_COMMAND,                  \
     static_cast<UINT>(id),       \
     static_cast<UINT>(id),       \
     nullptr,                     \
     &::qw::afx::Dispatch<ThisClass, ::qw::afx::VoidCall, memberFxn>},
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND,                                \
     CN_COMMAND,                                \
     static_cast<UINT>(id),                     \
     static_cast<UINT>(idLast),                 \
     nullptr,                                   \
     &::qw::afx::Dispatch<ThisClass, ::qw::afx::CommandRangeCall, memberFxn>},
