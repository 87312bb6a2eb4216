#include "EndSession.h"

#include <winuser.h>

#include <vector>

#include "desktop/client/DesktopConnector.h"
#include "desktop/client/DesktopControl.h"
#include "kernel/EventsLog.h"

namespace qw::cli {
namespace {

// How long a window may take to answer; a hung one does not hold up the shutdown.
constexpr UINT kAnswerMs = 5000;

}  // namespace

void EndLogonSession(const std::filesystem::path& socket) {
    std::vector<desktop::proto::WindowInfo> windows;
    if (!desktop::control::ListWindows(socket, &windows)) return;
    if (!desktop::DesktopConnector::Get().RequireServer()) return;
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
            events::Record(events::Line("endsession refused")
                               .Add("hwnd", w.hwnd)
                               .Add("pid", w.pid)
                               .Add("class", w.className));
        }
    }
    for (HWND hwnd : top)
        SendMessageTimeoutA(hwnd, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, kAnswerMs, nullptr);
    events::Record(events::Line("endsession").Add("windows", top.size()).Add("refused", refused));
}

}  // namespace qw::cli
