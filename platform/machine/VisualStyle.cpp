// Whether the machine's visual style is in force, and WM_THEMECHANGED when it changes.
#include "machine/VisualStyle.h"

#include <sys/stat.h>

#include <mutex>

#include "kernel/Machine.h"

namespace qw::machine {

bool MachineHasVisualStyles() {
    Machine* m = Machine::TryCurrent();
    if (m == nullptr) return false;
    const MachineConfig& c = m->Config();
    long long major = c.Integer("os", "major"), minor = c.Integer("os", "minor");
    return c.Text("os", "platform") == "nt" && (major > 5 || (major == 5 && minor >= 1));
}

bool VisualStyleInForce() {
    static std::mutex lock;
    static struct timespec seen {};
    static bool themed = false;
    static bool read = false;
    Machine* m = Machine::TryCurrent();
    if (m == nullptr || !MachineHasVisualStyles()) return false;
    struct stat st {};
    if (stat(m->IniPath().c_str(), &st) != 0) return false;
    std::lock_guard guard(lock);
    if (!read || st.st_mtim.tv_sec != seen.tv_sec || st.st_mtim.tv_nsec != seen.tv_nsec) {
        try {
            Machine fresh(m->Dir());
            themed = ToLowerAscii(fresh.Config().Text("display", "visual_style")) != "classic";
        } catch (const MachineError&) {
            return themed;  // a machine.ini being rewritten: what was in force stays
        }
        seen = st.st_mtim;
        read = true;
    }
    return themed;
}

bool ChangesVisualStyle(const std::vector<std::string>& dottedKeys) {
    for (const std::string& key : dottedKeys)
        if (ToLowerAscii(key) == "display.visual_style") return true;
    return false;
}

void BroadcastThemeChanged() {
    SendMessageTimeoutA(HWND_BROADCAST, WM_THEMECHANGED, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
}

}  // namespace qw::machine
