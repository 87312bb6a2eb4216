/*
 * Turns textual descriptions of windows and keys into window handles and injected input. A target
 * is split into steps that are matched level by level against the live windows, and WaitFor
 * repeats that search as window events come in. Chords and typed text become virtual keys, which
 * go with the mouse actions through one injection call on the calling thread's queue. Presses and
 * releases are separate injections, so their order matters: the pointer is moved before a click,
 * and modifiers go down first and come up last.
 */
#include "desktop/client/InputScript.h"

#include <errhandlingapi.h>

#include <cctype>
#include <cstring>

#include "desktop/client/ThreadQueue.h"
#include "desktop/protocol/InputKinds.h"
#include "kernel/CodePage.h"
#include "kernel/Hex.h"

namespace qw::desktop::script {
namespace {

using proto::InputKind;

// Every mouse and key action ends here. *target is written only on success, so after false it
// still holds what the caller put there.
bool Inject(InputKind kind, int x, int y, uint32_t key, int data, HWND* target = nullptr) {
    proto::InjectReply reply;
    if (!ThreadQueue::Current().CallChecked(
            proto::InjectRequest{static_cast<uint32_t>(kind), x, y, key, data}, &reply))
        return false;
    if (target != nullptr) *target = reply.target;
    return true;
}

std::string Fold(const std::string& s) {
    return codepage::FoldAnsi(s);
}

std::string WithoutMnemonics(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Skips the mark and keeps the character after it, so "Save &As" gives "Save As" and "&&"
        // gives a single "&". A lone "&" at the end stays.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// One step of a target: a handle, an id, or a class and text (either may be absent).
struct Step {
    // A handle or an id stands alone; class and text may be combined, and then both must match.
    bool byHandle = false, byId = false, byClass = false, byText = false;
    uint32_t value = 0;
    std::string cls, text;
};

// With `top` set, a leading "0x" means a handle and "#32770" is a class name; in later steps "#"
// followed by a digit is a control id. An empty step is refused, as it would otherwise match every
// window.
bool ParseStep(const std::string& s, bool top, Step* step, std::string* error) {
    if (s.empty()) {
        *error = "an empty part of the target";
        return false;
    }
    auto number = [&](const std::string& digits, uint32_t* out) {
        try {
            size_t used = 0;
            // Base 0 lets the prefix choose the base: "1001" and "0x3E9" are the same id, while
            // "010" is octal and means 8. The `used` check refuses trailing characters, as in
            // "12ab".
            unsigned long v = std::stoul(digits, &used, 0);
            if (used != digits.size() || v > 0xFFFFFFFFul) return false;
            *out = static_cast<uint32_t>(v);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    if (s[0] == '#' && !top && s.size() > 1 && std::isdigit(static_cast<unsigned char>(s[1]))) {
        step->byId = true;
        if (!number(s.substr(1), &step->value)) {
            *error = "'" + s + "' is no control id";
            return false;
        }
        return true;
    }
    if (top && s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        step->byHandle = true;
        if (!number(s, &step->value)) {
            *error = "'" + s + "' is no window handle";
            return false;
        }
        return true;
    }
    // Only the first colon divides, so the text may hold further colons. ":" alone asks for a
    // window with empty text.
    size_t colon = s.find(':');
    std::string cls = s.substr(0, colon);
    if (!cls.empty()) {
        step->byClass = true;
        step->cls = codepage::Utf8ToAnsi(cls);
    }
    if (colon != std::string::npos) {
        step->byText = true;
        step->text = codepage::Utf8ToAnsi(s.substr(colon + 1));
    }
    return true;
}

bool Matches(HWND hwnd, const Step& step) {
    if (step.byHandle) return hwnd.value == step.value;
    // Compared as 32 unsigned bits, so a control whose id is -1 is matched by "#0xFFFFFFFF".
    if (step.byId) return static_cast<uint32_t>(GetWindowLongPtrA(hwnd, GWLP_ID)) == step.value;
    if (step.byClass && Fold(ClassOf(hwnd)) != Fold(step.cls)) return false;
    if (step.byText) {
        std::string text = TextOf(hwnd);
        if (text != step.text && WithoutMnemonics(text) != step.text) return false;
    }
    return true;
}

BOOL CALLBACK Collect(HWND hwnd, LPARAM lParam) {
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
    return TRUE;
}

// EnumChildWindows goes through all levels, so a step after "/" also finds controls nested deeper
// than direct children.
std::vector<HWND> Descendants(HWND parent) {
    std::vector<HWND> all;
    EnumChildWindows(parent, Collect, reinterpret_cast<LPARAM>(&all));
    return all;
}

std::vector<HWND> TopLevel() {
    std::vector<HWND> all;
    EnumChildWindows(HWND(), Collect, reinterpret_cast<LPARAM>(&all));  // the top-level windows
    return all;
}

struct Named {
    const char* name;
    UINT vk;
};
// Names must be in lower case here, because ParseChord lowers its input before comparing.
constexpr Named kKeyNames[] = {
    {"enter", VK_RETURN},   {"return", VK_RETURN},
    {"tab", VK_TAB},        {"esc", VK_ESCAPE},
    {"escape", VK_ESCAPE},  {"space", VK_SPACE},
    {"backspace", VK_BACK}, {"back", VK_BACK},
    {"delete", VK_DELETE},  {"del", VK_DELETE},
    {"insert", VK_INSERT},  {"ins", VK_INSERT},
    {"home", VK_HOME},      {"end", VK_END},
    {"pageup", VK_PRIOR},   {"pgup", VK_PRIOR},
    {"pagedown", VK_NEXT},  {"pgdn", VK_NEXT},
    {"left", VK_LEFT},      {"right", VK_RIGHT},
    {"up", VK_UP},          {"down", VK_DOWN},
    {"alt", VK_MENU},       {"menu", VK_MENU},
    {"ctrl", VK_CONTROL},   {"control", VK_CONTROL},
    {"shift", VK_SHIFT},    {"win", VK_LWIN},
    {"apps", VK_APPS},      {"capslock", VK_CAPITAL},
    {"pause", VK_PAUSE},    {"printscreen", VK_SNAPSHOT},
};

// The key that makes an ASCII character on the US layout, and whether Shift is needed.
bool KeyOfChar(char c, UINT* vk, bool* shift) {
    *shift = false;
    // The virtual key codes of letters and digits equal their ASCII codes, with letters in upper
    // case.
    if (c >= 'a' && c <= 'z') {
        *vk = static_cast<UINT>(c - 'a' + 'A');
        return true;
    }
    if (c >= 'A' && c <= 'Z') {
        *vk = static_cast<UINT>(c);
        *shift = true;
        return true;
    }
    if (c >= '0' && c <= '9') {
        *vk = static_cast<UINT>(c);
        return true;
    }
    static constexpr const char* kShiftedDigits = ")!@#$%^&*(";
    // The position in the string is the digit: "!" is at 1 and gives the key '1' with Shift. The
    // test for 0 is needed because strchr also finds the terminating null, which would yield a key
    // past '9'.
    if (const char* p = std::strchr(kShiftedDigits, c); p != nullptr && c != 0) {
        *vk = static_cast<UINT>('0' + (p - kShiftedDigits));
        *shift = true;
        return true;
    }
    struct Pair {
        char plain, shifted;
        UINT vk;
    };
    static constexpr Pair kPunctuation[] = {
        {' ', 0, VK_SPACE},        {'\r', 0, VK_RETURN},     {'\n', 0, VK_RETURN},
        {'\t', 0, VK_TAB},         {'\b', 0, VK_BACK},       {';', ':', VK_OEM_1},
        {'=', '+', VK_OEM_PLUS},   {',', '<', VK_OEM_COMMA}, {'-', '_', VK_OEM_MINUS},
        {'.', '>', VK_OEM_PERIOD}, {'/', '?', VK_OEM_2},     {'`', '~', VK_OEM_3},
        {'[', '{', VK_OEM_4},      {'\\', '|', VK_OEM_5},    {']', '}', VK_OEM_6},
        {'\'', '"', VK_OEM_7},
    };
    for (const Pair& p : kPunctuation) {
        if (c == p.plain) {
            *vk = p.vk;
            return true;
        }
        // A `shifted` of 0 marks a key without a shifted character, so it must not match a null
        // character.
        if (p.shifted != 0 && c == p.shifted) {
            *vk = p.vk;
            *shift = true;
            return true;
        }
    }
    return false;
}

bool Key(UINT vk, bool down, int data = 0, HWND* target = nullptr) {
    return Inject(down ? InputKind::KeyDown : InputKind::KeyUp, 0, 0, vk, data, target);
}

}  // namespace

std::string TextOf(HWND hwnd) {
    char buffer[1024];
    // Text beyond 1023 characters is cut off, and Matches then compares the cut text.
    int n = GetWindowTextA(hwnd, buffer, sizeof buffer);
    return std::string(buffer, static_cast<size_t>(n > 0 ? n : 0));
}

std::string ClassOf(HWND hwnd) {
    char buffer[256];
    int n = GetClassNameA(hwnd, buffer, sizeof buffer);
    return std::string(buffer, static_cast<size_t>(n > 0 ? n : 0));
}

bool CheckOf(HWND hwnd, LRESULT* check) {
    DWORD_PTR result = 0;
    // The timeout keeps a hung window from blocking the caller for more than about five seconds;
    // *check is left alone on failure.
    if (!SendMessageTimeoutA(hwnd, BM_GETCHECK, 0, 0, SMTO_NORMAL, 5000, &result)) return false;
    *check = static_cast<LRESULT>(result);
    return true;
}

bool Find(const std::string& target, std::vector<HWND>* found, std::string* error) {
    found->clear();
    std::vector<Step> steps;
    size_t begin = 0;
    for (;;) {
        // The split comes before the steps are parsed, so a text containing "/" cannot be named.
        // At the last part `slash` is npos, and substr takes the rest of the string.
        size_t slash = target.find('/', begin);
        Step step;
        if (!ParseStep(target.substr(begin, slash - begin), steps.empty(), &step, error))
            return false;
        steps.push_back(step);
        if (slash == std::string::npos) break;
        begin = slash + 1;
    }
    std::vector<HWND> current;
    for (HWND hwnd : TopLevel())
        if (Matches(hwnd, steps[0])) current.push_back(hwnd);
    // The enumeration yields top-level windows only, so a child's handle is accepted directly if
    // the window exists.
    if (steps[0].byHandle && current.empty() && IsWindow(HWND(steps[0].value)))
        current.push_back(HWND(steps[0].value));  // a child named by its handle
    // Each round replaces the matches with their matching descendants; once none are left, the
    // result is empty and still counts as success.
    for (size_t i = 1; i < steps.size(); ++i) {
        std::vector<HWND> next;
        for (HWND parent : current)
            for (HWND child : Descendants(parent))
                if (Matches(child, steps[i])) next.push_back(child);
        current = std::move(next);
    }
    *found = std::move(current);
    return true;
}

bool WaitFor(const std::string& target, std::chrono::milliseconds timeout, bool gone, HWND* found,
             std::string* error) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // Every change that could make the target appear or go wakes the wait.
    HWINEVENTHOOK hook = SetWinEventHook(
        EVENT_OBJECT_CREATE, EVENT_OBJECT_NAMECHANGE, HMODULE(),
        [](HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {}, 0, 0, WINEVENT_OUTOFCONTEXT);
    // The hook's callback is empty on purpose: out-of-context events reach the thread through its
    // message queue, and that arrival is what ends the wait below.
    bool done = false;
    for (;;) {
        std::vector<HWND> windows;
        // The search runs before the clock is looked at, so even a zero timeout gets one try. A
        // malformed target leaves through the same exit, which removes the hook.
        if (!Find(target, &windows, error)) break;
        if (gone ? windows.empty() : !windows.empty()) {
            if (found != nullptr) *found = windows.empty() ? HWND() : windows.front();
            done = true;
            break;
        }
        // Recomputed on each round, so a stream of unrelated events cannot extend the deadline.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        // Messages are then drained and dispatched, which delivers the events and keeps the
        // thread's own windows responding meanwhile.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    if (hook) UnhookWinEvent(hook);
    return done;
}

bool MoveTo(int x, int y) {
    return Inject(InputKind::Move, x, y, 0, 0);
}
bool Press(int button) {
    return Inject(InputKind::ButtonDown, 0, 0, static_cast<uint32_t>(button), 0);
}
bool Release(int button) {
    return Inject(InputKind::ButtonUp, 0, 0, static_cast<uint32_t>(button), 0);
}
bool Wheel(int delta) {
    return Inject(InputKind::Wheel, 0, 0, 0, delta);
}

// The button events carry no point of their own, so the move must succeed first. For a double
// click *target comes from the first press.
bool Click(int x, int y, int button, bool twice, HWND* target) {
    if (!MoveTo(x, y)) return false;
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
        if (!Inject(InputKind::ButtonDown, 0, 0, static_cast<uint32_t>(button), 0,
                    i == 0 ? target : nullptr) ||
            !Release(button))
            return false;
    }
    return true;
}

POINT CentreOf(HWND hwnd) {
    // Zeroed so that a failed GetWindowRect gives the point (0, 0) and not stray values.
    RECT r{};
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool ParseChord(const std::string& chord, std::vector<UINT>* keys, std::string* error) {
    keys->clear();
    size_t begin = 0;
    for (;;) {
        size_t plus = chord.find('+', begin + 1);  // "+" alone, or "Shift++", names the plus key
        std::string name = chord.substr(begin, plus == std::string::npos ? plus : plus - begin);
        std::string lower;
        for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        UINT vk = 0;
        bool shift = false;
        for (const Named& n : kKeyNames)
            if (lower == n.name) vk = n.vk;
        if (vk == 0 && lower.size() >= 2 && lower[0] == 'f') {
            int f = std::atoi(lower.c_str() + 1);
            // Comparing with the rebuilt name refuses forms that atoi would accept, such as "f01"
            // or "f1x".
            if (f >= 1 && f <= 12 && lower == "f" + std::to_string(f))
                vk = static_cast<UINT>(VK_F1 + f - 1);
        }
        // Letters are lowered first, so "Ctrl+A" and "Ctrl+a" both give Control and A without
        // Shift. A character that needs Shift brings it along: "!" gives Shift and then '1'.
        if (vk == 0 && name.size() == 1 &&
            KeyOfChar(static_cast<char>(std::tolower(static_cast<unsigned char>(name[0]))), &vk,
                      &shift)) {
            if (shift) keys->push_back(VK_SHIFT);
        }
        if (vk == 0) {
            *error = "'" + name + "' is no key";
            return false;
        }
        keys->push_back(vk);
        if (plus == std::string::npos) break;
        begin = plus + 1;
        // Catches a chord such as "Ctrl+", where nothing follows the separator.
        if (begin >= chord.size()) {
            *error = "'" + chord + "' ends with '+'";
            return false;
        }
    }
    return true;
}

bool KeyDown(UINT vk) {
    return Key(vk, true);
}

bool KeyUp(UINT vk) {
    return Key(vk, false);
}

bool PressChord(const std::vector<UINT>& keys, HWND* target) {
    for (size_t i = 0; i < keys.size(); ++i)
        if (!Key(keys[i], true, 0, i + 1 == keys.size() ? target : nullptr)) return false;
    // Testing before the decrement lets the unsigned index count down through 0 without wrapping
    // inside the loop. Ctrl+Shift+Tab is released as Tab, Shift, Ctrl.
    for (size_t i = keys.size(); i-- > 0;)
        if (!Key(keys[i], false)) return false;
    return true;
}

// Each character is pressed and released before the next, so "A" is Shift down, A down, A up,
// Shift up. *target is overwritten as it goes and ends with the window that took the last
// character.
bool Type(const std::string& ansi, HWND* target) {
    for (char c : ansi) {
        UINT vk = 0;
        bool shift = false;
        if (!KeyOfChar(c, &vk, &shift)) {
            // Going through unsigned char keeps bytes above 0x7F positive: 0xE9 is sent as 233,
            // not -23.
            int data = static_cast<unsigned char>(c);
            if (!Key(VK_PACKET, true, data, target) || !Key(VK_PACKET, false, data)) return false;
            continue;
        }
        std::vector<UINT> chord;
        if (shift) chord.push_back(VK_SHIFT);
        chord.push_back(vk);
        if (!PressChord(chord, target)) return false;
    }
    return true;
}

}  // namespace qw::desktop::script
