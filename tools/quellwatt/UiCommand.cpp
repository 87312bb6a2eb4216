// quellwatt ui list|wait|click|key|type|text|state: the machine's person at the desktop.
#include <winerror.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>

#include "DesktopVerbs.h"
#include "UiMenu.h"
#include "UiVerbs.h"
#include "desktop/client/InputScript.h"
#include "kernel/CodePage.h"
#include "kernel/Hex.h"

namespace qw::cli::ui {

namespace script = desktop::script;

// When several windows match, the first one found is used, so the callers act on exactly one. Find
// returning false means the target is malformed, which is kept apart from a valid target that
// matches nothing. List calls Find itself because it wants every match.
HWND Resolve(const std::string& target) {
    std::vector<HWND> found;
    std::string error;
    if (!script::Find(target, &found, &error)) throw UsageError(error);
    if (found.empty()) throw Failure("no window " + target);
    return found.front();
}

namespace {

using Args = std::vector<std::string>;

// Base 0 lets the prefix choose the base: "0x10" is 16 and "010" is 8. `what` names the argument
// in the error message.
int Number(const std::string& text, const char* what) {
    try {
        size_t used = 0;
        int v = std::stoi(text, &used, 0);
        // The whole text has to be used, so "12px" is refused although stoi reads 12 from it. Text
        // without digits or out of int's range throws and ends in the same UsageError.
        if (used == text.size()) return v;
    } catch (const std::exception&) {
    }
    throw UsageError(std::string(what) + " '" + text + "' is not a number");
}

// Window classes and texts arrive in the machine's ANSI code page; output and JSON are UTF-8, so
// they pass through here before printing.
std::string Utf8(const std::string& ansi) {
    return codepage::AnsiToUtf8(ansi);
}

// One row of the listing. Depth is 0 for a root and grows by one with each level of children.
struct Line {
    HWND hwnd;
    int depth;
};

// Callback for EnumChildWindows; lParam carries the address of the caller's vector, which must
// outlive the enumeration.
BOOL CALLBACK Collect(HWND hwnd, LPARAM lParam) {
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
    // TRUE asks for the next window; FALSE would end the enumeration after the first.
    return TRUE;
}

// The window and its descendants, each after its parent.
void Walk(HWND hwnd, int depth, std::vector<Line>* lines) {
    lines->push_back(Line{hwnd, depth});
    // The siblings are gathered before any of them is descended into, so the sibling chain is
    // followed in one short pass and not between recursive calls.
    std::vector<HWND> children;
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        children.push_back(c);
    for (HWND c : children) Walk(c, depth + 1, lines);
}

int List(const Args& args, const Options& options) {
    if (args.size() > 1) throw UsageError("list takes at most one TARGET");
    std::vector<HWND> roots;
    if (args.empty()) {
        // With a null parent this enumerates the top-level windows; Walk then adds the controls
        // below each.
        EnumChildWindows(HWND(), Collect, reinterpret_cast<LPARAM>(&roots));
    } else {
        std::string error;
        // Each window the target matches becomes a root, so one TARGET can list several trees.
        if (!script::Find(args[0], &roots, &error)) throw UsageError(error);
        if (roots.empty()) throw Failure("no window " + args[0]);
    }
    std::vector<Line> lines;
    for (HWND r : roots) Walk(r, 0, &lines);
    if (options.json) std::cout << "[";
    bool first = true;
    for (const Line& l : lines) {
        // Zeroed first, so a window that closes between the walk and this call prints an empty
        // rectangle and not stray values.
        RECT r{};
        GetWindowRect(l.hwnd, &r);
        auto id = static_cast<uint32_t>(GetWindowLongPtrA(l.hwnd, GWLP_ID));
        bool visible = IsWindowVisible(l.hwnd) != FALSE, enabled = IsWindowEnabled(l.hwnd) != FALSE;
        std::string cls = Utf8(script::ClassOf(l.hwnd)), text = Utf8(script::TextOf(l.hwnd));
        if (options.json) {
            std::cout << (first ? "" : ",") << "{\"hwnd\":" << JsonString(Hex(l.hwnd))
                      << ",\"depth\":" << l.depth << ",\"class\":" << JsonString(cls)
                      << ",\"id\":" << id << ",\"text\":" << JsonString(text) << ",\"rect\":["
                      << r.left << "," << r.top << "," << r.right << "," << r.bottom
                      << "],\"visible\":" << (visible ? "true" : "false")
                      << ",\"enabled\":" << (enabled ? "true" : "false") << "}";
        } else {
            // "%*s" with an empty string prints depth * 2 spaces: a control two levels down is
            // indented by four.
            std::printf("%*s%s  %s  #%u  \"%s\"  (%d,%d)-(%d,%d)%s%s\n", l.depth * 2, "",
                        Hex(l.hwnd).c_str(), cls.c_str(), id, text.c_str(), r.left, r.top, r.right,
                        r.bottom, visible ? "" : "  hidden", enabled ? "" : "  disabled");
        }
        first = false;
    }
    if (options.json) std::cout << "]\n";
    return kOk;
}

// Options may stand before or after the target. The first argument that is not an option is the
// target, and a second one is refused.
int Wait(const Args& args, const Options& options) {
    std::string target;
    bool gone = false;
    int timeoutMs = 10000;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--gone") {
            gone = true;
        } else if (args[i] == "--timeout") {
            // The increment steps onto the value, so the loop does not see it again as a target.
            if (++i == args.size()) throw UsageError("--timeout needs MS");
            timeoutMs = Number(args[i], "MS");
        } else if (target.empty()) {
            target = args[i];
        } else {
            throw UsageError("unexpected '" + args[i] + "'");
        }
    }
    if (target.empty()) throw UsageError("wait needs a TARGET");
    HWND found;
    std::string error;
    if (!script::WaitFor(target, std::chrono::milliseconds(timeoutMs), gone, &found, &error)) {
        // WaitFor returns false for two reasons. A filled error means the target itself is
        // malformed; an empty one means the time ran out, and the wording then depends on --gone.
        if (!error.empty()) throw UsageError(error);
        throw Failure(std::string(gone ? "still there after " : "no window ") +
                      (gone ? std::to_string(timeoutMs) + " ms: " + target
                            : target + " within " + std::to_string(timeoutMs) + " ms"));
    }
    // After --gone there is no window whose handle could be printed, so success is silent.
    if (!gone) std::cout << (options.json ? JsonString(Hex(found)) : Hex(found)) << "\n";
    return kOk;
}

// Flags are taken out first and may stand anywhere; the count of what is left tells a target (one)
// from coordinates (two). Button 0 is the left one, and if both --right and --middle are given the
// later wins.
int Click(const Args& args, const Options&) {
    int button = 0;
    bool twice = false;
    Args rest;
    for (const std::string& a : args) {
        if (a == "--right")
            button = 1;
        else if (a == "--middle")
            button = 2;
        else if (a == "--double")
            twice = true;
        else
            rest.push_back(a);
    }
    POINT pt;
    if (rest.size() == 2) {
        pt = POINT{Number(rest[0], "X"), Number(rest[1], "Y")};
    } else if (rest.size() == 1) {
        pt = script::CentreOf(Resolve(rest[0]));
    } else {
        throw UsageError("click needs a TARGET or X Y");
    }
    HWND target;
    if (!script::Click(pt.x, pt.y, button, twice, &target))
        throw Failure("the desktop did not take the click");
    return kOk;
}

int Move(const Args& args, const Options&) {
    if (args.size() != 2) throw UsageError("move needs X Y");
    if (!script::MoveTo(Number(args[0], "X"), Number(args[1], "Y")))
        throw Failure("the desktop did not take the move");
    return kOk;
}

int Key(const Args& args, const Options&) {
    if (args.empty()) throw UsageError("key needs at least one KEY");
    // All chords are parsed before the first is pressed, so a misspelt key at the end of the list
    // does not leave the earlier ones already typed.
    std::vector<std::vector<UINT>> chords;
    for (const std::string& a : args) {
        std::vector<UINT> keys;
        std::string error;
        if (!script::ParseChord(a, &keys, &error)) throw UsageError(error);
        chords.push_back(keys);
    }
    for (const auto& keys : chords) {
        HWND target;
        if (!script::PressChord(keys, &target)) throw Failure("the desktop did not take the keys");
        // The desktop can accept the keys while no window has the focus to receive them; that
        // counts as a failure. Chords pressed before this one stay pressed and released.
        if (!target) throw Failure("no window has the keyboard focus");
    }
    return kOk;
}

int Type(const Args& args, const Options&) {
    if (args.size() != 1) throw UsageError("type needs one TEXT");
    bool ok = true;
    // Converted first because the keys are typed as code page characters; a character without an
    // equivalent stops the command before anything is typed.
    std::string ansi = codepage::Utf8ToAnsi(args[0], &ok);
    if (!ok) throw Failure("the text has characters the machine's code page lacks");
    HWND target;
    if (!script::Type(ansi, &target)) throw Failure("the desktop did not take the keys");
    // Empty text presses no key, so a missing target is no failure in that case.
    if (!ansi.empty() && !target) throw Failure("no window has the keyboard focus");
    return kOk;
}

int Text(const Args& args, const Options& options) {
    if (args.size() != 1) throw UsageError("text needs one TARGET");
    std::string text = Utf8(script::TextOf(Resolve(args[0])));
    std::cout << (options.json ? JsonString(text) : text) << "\n";
    return kOk;
}

// Both states are read from the one handle resolved at the top. The text form prints them as 1 or
// 0, the JSON form as true or false.
int State(const Args& args, const Options& options) {
    if (args.size() != 1) throw UsageError("state needs one TARGET");
    HWND hwnd = Resolve(args[0]);
    // Starts at 0 because the result of CheckOf is not tested: if the call writes nothing, the
    // check state prints as 0.
    LRESULT check = 0;
    script::CheckOf(hwnd, &check);
    bool enabled = IsWindowEnabled(hwnd) != FALSE, visible = IsWindowVisible(hwnd) != FALSE;
    if (options.json)
        std::cout << "{\"hwnd\":" << JsonString(Hex(hwnd))
                  << ",\"enabled\":" << (enabled ? "true" : "false")
                  << ",\"visible\":" << (visible ? "true" : "false") << ",\"check\":" << check
                  << "}\n";
    else
        std::cout << "enabled=" << (enabled ? 1 : 0) << " visible=" << (visible ? 1 : 0)
                  << " check=" << check << "\n";
    return kOk;
}

// Looks up the first argument in the table and hands the handler the rest, so a handler's args[0]
// is its own first argument. A new sub-command needs an entry here and a line in the usage text
// below.
int Run(const Args& args, const Options& options) {
    static const std::map<std::string, std::function<int(const Args&, const Options&)>> kSub = {
        {"list", List}, {"wait", Wait}, {"click", Click}, {"move", Move}, {"key", Key},
        {"type", Type}, {"text", Text}, {"state", State}, {"menu", Menu},
    };
    if (args.empty()) throw UsageError("ui needs a sub-command");
    auto it = kSub.find(args[0]);
    if (it == kSub.end()) throw UsageError("unknown sub-command '" + args[0] + "'");
    // Comes after the lookup, so a misspelt sub-command is reported even when no desktop is
    // running, and before the call, so the handlers can count on a desktop.
    RequireRunningDesktop();
    return it->second(Args(args.begin() + 1, args.end()), options);
}

// kMenuUsage is defined in another source file, but as a character array set from a literal it is
// ready before objects like this one are constructed, so the order of the files does not matter.
Registration registration{
    {"ui",
     "ui list [TARGET]\tthe windows and their controls: handle, class, id, text, rectangle, "
     "hidden, disabled\n"
     "ui wait TARGET [--gone] [--timeout MS]\twait until a window or control is there (or "
     "gone); 10 s unless MS; prints its handle\n"
     "ui click TARGET|X Y [--right|--middle] [--double]\tmove the mouse to the point (a "
     "window's centre) and click\n"
     "ui move X Y\tmove the mouse\n"
     "ui key KEY...\tpress keys in turn, each a chord: Enter, Down, Alt+F4, Ctrl+Shift+Tab\n"
     "ui type TEXT\ttype text where the keyboard focus is\n"
     "ui text TARGET\ta window's or control's text\n"
     "ui state TARGET\tenabled, visible and check state (BM_GETCHECK)\n" +
         std::string(kMenuUsage) +
         "\n"
         "\ta TARGET is 0xHWND, CLASS, CLASS:TITLE or :TITLE, then /#ID, /CLASS, /CLASS:TEXT or "
         "/:TEXT for a control inside",
     Run}};

}  // namespace
}  // namespace qw::cli::ui
