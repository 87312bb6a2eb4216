#include "PowerTexts.h"

namespace qw::cli {

std::string Minutes(ULONG seconds) {
    if (seconds == 0) return "never";
    if (seconds % 60 != 0) return std::to_string(seconds) + " s";
    return std::to_string(seconds / 60) + " min";
}

std::string ButtonAction(const POWER_ACTION_POLICY& p) {
    switch (p.Action) {
        case PowerActionNone:
            if (p.EventCode & POWER_USER_NOTIFY_SHUTDOWN) return "shut down";
            if (p.EventCode & POWER_USER_NOTIFY_BUTTON) return "ask";
            return "none";
        case PowerActionSleep:
            return "stand by";
        case PowerActionHibernate:
            return "hibernate";
        case PowerActionShutdown:
        case PowerActionShutdownReset:
        case PowerActionShutdownOff:
            return "shut down";
        case PowerActionWarmEject:
            return "eject";
        default:
            return "action " + std::to_string(static_cast<int>(p.Action));
    }
}

std::string Notify(DWORD eventCode) {
    bool text = eventCode & POWER_LEVEL_USER_NOTIFY_TEXT;
    bool sound = eventCode & POWER_LEVEL_USER_NOTIFY_SOUND;
    if (text && sound) return "text, sound";
    return text ? "text" : sound ? "sound" : "none";
}

}  // namespace qw::cli
