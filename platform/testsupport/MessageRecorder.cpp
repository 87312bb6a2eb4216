#include "testsupport/MessageRecorder.h"

#include <wtsapi32.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace qw::test {
namespace {

struct Name {
    UINT msg;
    const char* name;
};

constexpr Name kNames[] = {
#define QW_NAME(m) \
    { m, #m }
    QW_NAME(WM_NULL),
    QW_NAME(WM_CREATE),
    QW_NAME(WM_DESTROY),
    QW_NAME(WM_MOVE),
    QW_NAME(WM_SIZE),
    QW_NAME(WM_ACTIVATE),
    QW_NAME(WM_SETFOCUS),
    QW_NAME(WM_KILLFOCUS),
    QW_NAME(WM_ENABLE),
    QW_NAME(WM_SETTEXT),
    QW_NAME(WM_GETTEXT),
    QW_NAME(WM_GETTEXTLENGTH),
    QW_NAME(WM_PAINT),
    QW_NAME(WM_CLOSE),
    QW_NAME(WM_QUERYENDSESSION),
    QW_NAME(WM_QUIT),
    QW_NAME(WM_QUERYOPEN),
    QW_NAME(WM_ERASEBKGND),
    QW_NAME(WM_ENDSESSION),
    QW_NAME(WM_SHOWWINDOW),
    QW_NAME(WM_SETTINGCHANGE),
    QW_NAME(WM_DEVMODECHANGE),
    QW_NAME(WM_ACTIVATEAPP),
    QW_NAME(WM_TIMECHANGE),
    QW_NAME(WM_SETCURSOR),
    QW_NAME(WM_MOUSEACTIVATE),
    QW_NAME(WM_GETMINMAXINFO),
    QW_NAME(WM_DRAWITEM),
    QW_NAME(WM_MEASUREITEM),
    QW_NAME(WM_WINDOWPOSCHANGING),
    QW_NAME(WM_WINDOWPOSCHANGED),
    QW_NAME(WM_COPYDATA),
    QW_NAME(WM_NOTIFY),
    QW_NAME(WM_HELP),
    QW_NAME(WM_CONTEXTMENU),
    QW_NAME(WM_STYLECHANGING),
    QW_NAME(WM_STYLECHANGED),
    QW_NAME(WM_NCCREATE),
    QW_NAME(WM_NCDESTROY),
    QW_NAME(WM_NCCALCSIZE),
    QW_NAME(WM_NCPAINT),
    QW_NAME(WM_NCACTIVATE),
    QW_NAME(WM_KEYDOWN),
    QW_NAME(WM_KEYUP),
    QW_NAME(WM_CHAR),
    QW_NAME(WM_SYSKEYDOWN),
    QW_NAME(WM_SYSKEYUP),
    QW_NAME(WM_SYSCHAR),
    QW_NAME(WM_INITDIALOG),
    QW_NAME(WM_COMMAND),
    QW_NAME(WM_SYSCOMMAND),
    QW_NAME(WM_TIMER),
    QW_NAME(WM_INITMENUPOPUP),
    QW_NAME(WM_MENUSELECT),
    QW_NAME(WM_MOUSEMOVE),
    QW_NAME(WM_LBUTTONDOWN),
    QW_NAME(WM_LBUTTONUP),
    QW_NAME(WM_LBUTTONDBLCLK),
    QW_NAME(WM_RBUTTONDOWN),
    QW_NAME(WM_RBUTTONUP),
    QW_NAME(WM_RBUTTONDBLCLK),
    QW_NAME(WM_POWERBROADCAST),
    QW_NAME(WM_DEVICECHANGE),
    QW_NAME(WM_HOTKEY),
    QW_NAME(WM_WTSSESSION_CHANGE),
    QW_NAME(WM_NCHITTEST),
    QW_NAME(WM_NCMOUSEMOVE),
    QW_NAME(WM_NCLBUTTONDOWN),
    QW_NAME(WM_NCLBUTTONUP),
    QW_NAME(WM_NCLBUTTONDBLCLK),
    QW_NAME(WM_NCRBUTTONDOWN),
    QW_NAME(WM_NCRBUTTONUP),
    QW_NAME(WM_MBUTTONDOWN),
    QW_NAME(WM_MBUTTONUP),
    QW_NAME(WM_MBUTTONDBLCLK),
    QW_NAME(WM_MOUSEWHEEL),
    QW_NAME(WM_CAPTURECHANGED),
    QW_NAME(WM_MOUSELEAVE),
#undef QW_NAME
};

std::string Hex(uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string Describe(const ReceivedMessage& m) {
    std::string s = MessageName(m.msg) + " to " + Hex(m.hwnd.value) + " (" + Hex(m.wParam) + ", " +
                    Hex(static_cast<uint64_t>(m.lParam)) + ")";
    if (m.fromOtherThread) s += " from another thread";
    return s;
}

std::string Describe(const Expected& e) {
    std::string s = MessageName(e.msg);
    if (e.hwnd) s += " to " + Hex(e.hwnd->value);
    if (e.wParam || e.lParam)
        s += " (" + (e.wParam ? Hex(*e.wParam) : std::string("any")) + ", " +
             (e.lParam ? Hex(static_cast<uint64_t>(*e.lParam)) : std::string("any")) + ")";
    if (e.fromOtherThread) s += *e.fromOtherThread ? " from another thread" : " from this thread";
    return s;
}

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    if (auto* recorder = reinterpret_cast<MessageRecorder*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)))
        recorder->Record(hwnd, msg, wParam, lParam);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

bool Expected::Matches(const ReceivedMessage& m) const {
    return m.msg == msg && (!hwnd || *hwnd == m.hwnd) && (!wParam || *wParam == m.wParam) &&
           (!lParam || *lParam == m.lParam) &&
           (!fromOtherThread || *fromOtherThread == m.fromOtherThread);
}

void MessageRecorder::Record(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    bool other = InSendMessage() != FALSE;
    {
        std::lock_guard guard(lock_);
        if (!only_.empty() && std::find(only_.begin(), only_.end(), msg) == only_.end()) return;
        received_.push_back(ReceivedMessage{hwnd, msg, wParam, lParam, other});
    }
    grew_.notify_all();
}

void MessageRecorder::Only(std::initializer_list<UINT> messages) {
    std::lock_guard guard(lock_);
    only_.assign(messages);
}

std::vector<ReceivedMessage> MessageRecorder::Received() const {
    std::lock_guard guard(lock_);
    return received_;
}

void MessageRecorder::Clear() {
    std::lock_guard guard(lock_);
    received_.clear();
}

bool MessageRecorder::WaitFor(size_t count, std::chrono::milliseconds deadline) const {
    std::unique_lock guard(lock_);
    return grew_.wait_for(guard, deadline, [&] { return received_.size() >= count; });
}

testing::AssertionResult MessageRecorder::Saw(std::initializer_list<Expected> expected) const {
    std::vector<ReceivedMessage> got = Received();
    bool same =
        got.size() == expected.size() &&
        std::equal(expected.begin(), expected.end(), got.begin(),
                   [](const Expected& e, const ReceivedMessage& m) { return e.Matches(m); });
    if (same) return testing::AssertionSuccess();
    std::ostringstream out;
    out << "the messages received differ from the table\n  received:";
    if (got.empty()) out << " none";
    for (size_t i = 0; i < got.size(); ++i) out << "\n    " << i + 1 << ". " << Describe(got[i]);
    out << "\n  expected:";
    if (expected.size() == 0) out << " none";
    size_t i = 0;
    for (const Expected& e : expected) {
        bool match = i < got.size() && e.Matches(got[i]);
        out << "\n  " << (match ? "  " : "* ") << ++i << ". " << Describe(e);
    }
    return testing::AssertionFailure() << out.str();
}

std::string MessageName(UINT msg) {
    for (const Name& n : kNames)
        if (n.msg == msg) return n.name;
    if (msg >= WM_APP && msg < 0xC000) return "WM_APP+" + std::to_string(msg - WM_APP);
    if (msg >= WM_USER && msg < WM_APP) return "WM_USER+" + std::to_string(msg - WM_USER);
    return Hex(msg);
}

const char* RecordingClass() {
    static const char* name = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "QwRecordingWindow";
        RegisterClassA(&wc);
        return wc.lpszClassName;
    }();
    return name;
}

HWND CreateRecordingWindow(MessageRecorder& recorder, DWORD style, HWND parent, const char* title) {
    return CreateWindowExA(0, RecordingClass(), title, style, 0, 0, 10, 10, parent, HMENU(),
                           HINSTANCE(), &recorder);
}

}  // namespace qw::test
