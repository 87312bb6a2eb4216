#include "machine/Drain.h"

#include <algorithm>

#include "kernel/Machine.h"

namespace qw::machine {

DrainModel DrainModel::From(const MachineConfig& config) {
    DrainModel m;
    auto take = [&](const char* key, int32_t* value) {
        *value = static_cast<int32_t>(config.Integer("drain", key, *value));
    };
    take("base_mw", &m.baseMw);
    take("panel_mw", &m.panelMw);
    take("backlight_mw", &m.backlightMw);
    take("cpu_idle_mw", &m.cpuIdleMw);
    take("cpu_full_mw", &m.cpuFullMw);
    take("fan_step_mw", &m.fanStepMw);
    take("disk_spinning_mw", &m.diskSpinningMw);
    take("disk_active_mw", &m.diskActiveMw);
    take("disk_off_mw", &m.diskOffMw);
    take("charge_mw", &m.chargeMw);
    take("load_idle", &m.loadIdle);
    take("load_office", &m.loadOffice);
    take("load_video", &m.loadVideo);
    return m;
}

int32_t DrawMw(const DrainModel& m, const DrainState& s) {
    if (s.sleep == Sleep::kStandby)
        return static_cast<int32_t>(int64_t{s.standbyDrainMa} * s.voltageMv / 1000);
    if (s.sleep == Sleep::kHibernated)
        return static_cast<int32_t>(int64_t{s.hibernateDrainMa} * s.voltageMv / 1000);
    int64_t mw = m.baseMw;
    if (!s.monitorOff)
        mw += m.panelMw + int64_t{m.backlightMw} * std::clamp<uint32_t>(s.brightness, 1, 8) / 8;
    // The work is the same at any level: a lower level is busy for longer, and draws
    // less while busy (power goes with frequency times voltage squared, about the
    // cube of the level's share; the busy time grows by one share: the square stays).
    uint32_t levels = std::max<uint32_t>(s.processorLevels, 1);
    double share = double(std::clamp<uint32_t>(s.processorLevel, 1, levels)) / levels;
    double busy = std::min(1.0, std::clamp(s.loadPercent, 0, 100) / 100.0 / share);
    mw += m.cpuIdleMw +
          static_cast<int64_t>((m.cpuFullMw - m.cpuIdleMw) * share * share * share * busy);
    mw += int64_t{m.fanStepMw} * std::min<uint32_t>(s.coolingMethod, 2);
    mw += s.diskOff ? m.diskOffMw : s.diskBusy ? m.diskActiveMw : m.diskSpinningMw;
    return static_cast<int32_t>(mw);
}

int32_t NamedLoad(const DrainModel& m, const std::string& name) {
    if (name == "idle") return m.loadIdle;
    if (name == "office") return m.loadOffice;
    if (name == "video") return m.loadVideo;
    return -1;
}

}  // namespace qw::machine
