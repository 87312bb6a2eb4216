// Message maps: the table of a class that says which member handles which
// message. Each entry macro names its handler through a small typed call, so a
// handler with the wrong signature is a compile error, not a bad cast.
#pragma once

#include <windows.h>
#include <winuser.h>

#include <type_traits>

class CCmdTarget;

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
