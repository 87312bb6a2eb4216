#include "machine/Broadcast.h"

#include "desktop/client/ThreadQueue.h"
#include "kernel/EventsLog.h"

namespace qw::machine {
namespace {

constexpr UINT kAnswerTimeoutMs = 20000;

std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08x", v);
    return buf;
}

}  // namespace

std::string PowerEventName(WPARAM event) {
    switch (event) {
        case PBT_APMQUERYSUSPEND:
            return "PBT_APMQUERYSUSPEND";
        case PBT_APMQUERYSUSPENDFAILED:
            return "PBT_APMQUERYSUSPENDFAILED";
        case PBT_APMSUSPEND:
            return "PBT_APMSUSPEND";
        case PBT_APMRESUMECRITICAL:
            return "PBT_APMRESUMECRITICAL";
        case PBT_APMRESUMESUSPEND:
            return "PBT_APMRESUMESUSPEND";
        case PBT_APMBATTERYLOW:
            return "PBT_APMBATTERYLOW";
        case PBT_APMPOWERSTATUSCHANGE:
            return "PBT_APMPOWERSTATUSCHANGE";
        case PBT_APMRESUMEAUTOMATIC:
            return "PBT_APMRESUMEAUTOMATIC";
        default:
            return "PBT_" + std::to_string(event);
    }
}

BroadcastResult BroadcastPower(WPARAM event, LPARAM data, const std::string& details) {
    BroadcastResult result;
    desktop::ThreadQueue& queue = desktop::ThreadQueue::Current();
    desktop::proto::TopWindowsReply top;
    queue.Call(desktop::proto::TopWindowsRequest{}, &top);
    for (HWND hwnd : top.windows) {
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutA(hwnd, WM_POWERBROADCAST, event, data, SMTO_NORMAL,
                                 kAnswerTimeoutMs, &answer)) {
            // Gone since the list was made, or silent: nobody to count.
            if (!IsWindow(hwnd)) continue;
        }
        ++result.windows;
        if (event == PBT_APMQUERYSUSPEND && static_cast<DWORD>(answer) == BROADCAST_QUERY_DENY) {
            result.deniedBy = hwnd;
            GetWindowThreadProcessId(hwnd, &result.deniedByPid);
            break;  // the first refusal ends the query
        }
    }
    std::string line =
        "power " + PowerEventName(event) + " windows=" + std::to_string(result.windows);
    if (result.deniedBy)
        line += " denied_by=" + Hex(result.deniedBy.value) +
                " pid=" + std::to_string(result.deniedByPid);
    if (!details.empty()) line += " " + details;
    events::Record(line);
    return result;
}

}  // namespace qw::machine
