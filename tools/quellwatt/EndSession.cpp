#include "EndSession.h"

#include <winuser.h>

#include <cstdio>
#include <vector>

#include "desktop/client/DesktopControl.h"
#include "desktop/client/Session.h"
#include "kernel/EventsLog.h"

namespace qw::cli {
namespace {

// How long a window may take to answer; a hung one does not hold up the shutdown.
constexpr UINT kAnswerMs = 5000;

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

}  // namespace

void EndLogonSession(const std::filesystem::path& socket) {
    std::vector<desktop::proto::WindowInfo> windows;
    if (!desktop::control::ListWindows(socket, &windows)) return;
    if (!desktop::Session::Get().RequireServer()) return;
    std::vector<HWND> top;
    for (const auto& w : windows)
        if (!w.parent && !w.messageOnly) top.push_back(w.hwnd);
    size_t refused = 0;
    for (const auto& w : windows) {
        if (w.parent || w.messageOnly) continue;
        DWORD_PTR answer = 1;
        if (SendMessageTimeoutA(w.hwnd, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs,
                                &answer) != 0 &&
            answer == 0) {
            // A forced shutdown, as Windows XP does it: the refusal is noted, the session ends.
            ++refused;
            events::Record("endsession refused hwnd=" + Hex(w.hwnd.value) +
                           " pid=" + std::to_string(w.pid) + " class=" + w.className);
        }
    }
    for (HWND hwnd : top)
        SendMessageTimeoutA(hwnd, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, kAnswerMs, nullptr);
    events::Record("endsession windows=" + std::to_string(top.size()) +
                   " refused=" + std::to_string(refused));
}

}  // namespace qw::cli
