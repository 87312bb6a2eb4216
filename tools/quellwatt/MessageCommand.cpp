// quellwatt post|send CLASS[:TITLE] MESSAGE WPARAM LPARAM
#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser.h>

#include <cctype>
#include <cstdio>
#include <iostream>
#include <map>

#include "Command.h"
#include "DesktopVerbs.h"
#include "desktop/client/Session.h"
#include "desktop/protocol/PointerMessages.h"
#include "kernel/CodePage.h"

namespace qw::cli {

void RequireRunningDesktop() {
    RequireMachineDir();
    if (!desktop::Session::Get().RequireServer())
        throw Failure("the desktop of this machine is not running (quellwatt machine boot)");
}

uint32_t FindTarget(const std::string& target) {
    size_t colon = target.find(':');
    std::string cls = codepage::Utf8ToAnsi(target.substr(0, colon));
    std::string title =
        colon == std::string::npos ? std::string() : codepage::Utf8ToAnsi(target.substr(colon + 1));
    if (cls.empty()) throw UsageError("the target needs a class: CLASS[:TITLE]");
    HWND hwnd = FindWindowA(cls.c_str(), colon == std::string::npos ? nullptr : title.c_str());
    if (!hwnd) throw Failure("no window " + target);
    return hwnd.value;
}

std::string HexHandle(uint32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08x", value);
    return buf;
}

namespace {

// A send that gets no answer within this time fails rather than hang the command line.
constexpr UINT kSendTimeoutMs = 10000;

const std::map<std::string, UINT>& KnownMessages() {
    static const std::map<std::string, UINT> known = {
#define M(name) {#name, name}
        M(WM_NULL),
        M(WM_CREATE),
        M(WM_DESTROY),
        M(WM_MOVE),
        M(WM_SIZE),
        M(WM_ACTIVATE),
        M(WM_SETFOCUS),
        M(WM_KILLFOCUS),
        M(WM_ENABLE),
        M(WM_SETTEXT),
        M(WM_GETTEXT),
        M(WM_GETTEXTLENGTH),
        M(WM_PAINT),
        M(WM_CLOSE),
        M(WM_QUERYENDSESSION),
        M(WM_QUIT),
        M(WM_QUERYOPEN),
        M(WM_ENDSESSION),
        M(WM_SHOWWINDOW),
        M(WM_SETTINGCHANGE),
        M(WM_WININICHANGE),
        M(WM_DEVMODECHANGE),
        M(WM_ACTIVATEAPP),
        M(WM_TIMECHANGE),
        M(WM_COPYDATA),
        M(WM_NOTIFY),
        M(WM_KEYDOWN),
        M(WM_KEYUP),
        M(WM_CHAR),
        M(WM_SYSKEYDOWN),
        M(WM_SYSKEYUP),
        M(WM_COMMAND),
        M(WM_SYSCOMMAND),
        M(WM_TIMER),
        M(WM_MOUSEMOVE),
        M(WM_LBUTTONDOWN),
        M(WM_LBUTTONUP),
        M(WM_LBUTTONDBLCLK),
        M(WM_RBUTTONDOWN),
        M(WM_RBUTTONUP),
        M(WM_RBUTTONDBLCLK),
        M(WM_POWERBROADCAST),
        M(WM_DEVICECHANGE),
        M(WM_WTSSESSION_CHANGE),
        M(WM_HOTKEY),
        M(WM_USER),
        M(WM_APP),
#undef M
    };
    return known;
}

uint64_t Number(const std::string& text, const char* what) {
    try {
        size_t used = 0;
        long long v = text.size() > 0 && text[0] == '-'
                          ? std::stoll(text, &used, 0)
                          : static_cast<long long>(std::stoull(text, &used, 0));
        if (used == text.size()) return static_cast<uint64_t>(v);
    } catch (const std::exception&) {
    }
    throw UsageError(std::string(what) + " '" + text + "' is not a number");
}

bool IsNumber(const std::string& text) {
    return !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-');
}

// A number, a WM_ name we know, or a registered message's name.
UINT MessageOf(const std::string& text) {
    if (IsNumber(text)) return static_cast<UINT>(Number(text, "MESSAGE"));
    auto it = KnownMessages().find(text);
    if (it != KnownMessages().end()) return it->second;
    UINT registered = RegisterWindowMessageA(codepage::Utf8ToAnsi(text).c_str());
    if (registered == 0)
        throw Failure("cannot register the message '" + text + "' (error " +
                      std::to_string(GetLastError()) + ")");
    return registered;
}

int Deliver(const std::vector<std::string>& args, const Options& options, bool send) {
    if (args.size() != 4) throw UsageError("needs CLASS[:TITLE] MESSAGE WPARAM LPARAM");
    RequireMachineDir();
    WPARAM wParam = static_cast<WPARAM>(Number(args[2], "WPARAM"));
    LPARAM lParam = static_cast<LPARAM>(Number(args[3], "LPARAM"));
    RequireRunningDesktop();
    UINT msg = MessageOf(args[1]);
    // Its parameters would be taken for addresses in this program.
    if (desktop::proto::KindOf(msg) != desktop::proto::Kind::None)
        throw Failure("the message " + args[1] + " carries a pointer and cannot be given here");
    HWND hwnd(FindTarget(args[0]));
    if (!send) {
        if (!PostMessageA(hwnd, msg, wParam, lParam))
            throw Failure("PostMessage failed (error " + std::to_string(GetLastError()) + ")");
        if (options.json)
            std::cout << "{\"hwnd\":" << JsonString(HexHandle(hwnd.value)) << ",\"message\":" << msg
                      << ",\"posted\":true}\n";
        return kOk;
    }
    DWORD_PTR result = 0;
    SetLastError(0);
    if (!SendMessageTimeoutA(hwnd, msg, wParam, lParam, SMTO_NORMAL, kSendTimeoutMs, &result)) {
        DWORD error = GetLastError();
        throw Failure(error == ERROR_TIMEOUT
                          ? "the window did not answer within 10 s"
                          : "SendMessage failed (error " + std::to_string(error) + ")");
    }
    long long value = static_cast<long long>(static_cast<LRESULT>(result));
    if (options.json)
        std::cout << "{\"hwnd\":" << JsonString(HexHandle(hwnd.value)) << ",\"message\":" << msg
                  << ",\"result\":" << value << "}\n";
    else
        std::cout << value << "\n";
    return kOk;
}

Registration post{
    {"post",
     "post CLASS[:TITLE] MESSAGE WPARAM LPARAM\tpost a message (a number, a WM_ name or a "
     "registered message's name)",
     [](const std::vector<std::string>& a, const Options& o) { return Deliver(a, o, false); }}};
Registration send{
    {"send",
     "send CLASS[:TITLE] MESSAGE WPARAM LPARAM\tsend a message (as post) and print the result",
     [](const std::vector<std::string>& a, const Options& o) { return Deliver(a, o, true); }}};

}  // namespace
}  // namespace qw::cli
