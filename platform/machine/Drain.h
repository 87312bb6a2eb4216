// The notebook's power draw, from what is in force and what the machine is doing:
// the backlight at its brightness level (none with the monitor off), the processor
// at its level and load, the fan of the cooling method, the disk spinning or not, the
// rest of the board; in standby and hibernation only their drains. On mains the
// battery charges at the charge rate.
//
// The coefficients are settings of machine.ini's [drain] section; a machine without
// them uses the defaults below, rounded from published measurements of notebooks of
// the 2003-2005 generation (platform/machine/README.md, "The drain model").
#pragma once

#include <cstdint>
#include <string>

namespace qw {
class MachineConfig;
}

namespace qw::machine {

struct DrainModel {
    int32_t baseMw = 4500;         // board, memory, chipset, wireless: always on while awake
    int32_t panelMw = 700;         // LCD panel electronics while the monitor is on
    int32_t backlightMw = 4800;    // backlight at brightness level 8, linear in the level
    int32_t cpuIdleMw = 1000;      // the processor idle at any level
    int32_t cpuFullMw = 21000;     // the processor busy at its top level
    int32_t fanStepMw = 400;       // each step of the cooling method above battery-optimised
    int32_t diskSpinningMw = 900;  // the disk spinning, idle or reading
    int32_t diskActiveMw = 1400;   // more while the load reads and writes (video)
    int32_t diskOffMw = 150;       // spun down
    int32_t chargeMw = 30000;      // charging on mains
    int32_t loadIdle = 2;          // named loads, % of the processor at its top level
    int32_t loadOffice = 12;
    int32_t loadVideo = 45;

    // The defaults, with whatever [drain] of `config` says over them.
    static DrainModel From(const MachineConfig& config);
};

enum class Sleep { kAwake, kStandby, kHibernated };

// What the machine is doing at one moment.
struct DrainState {
    Sleep sleep = Sleep::kAwake;
    bool monitorOff = false;
    bool diskOff = false;
    bool diskBusy = false;        // the load reads and writes the disk
    uint32_t brightness = 8;      // 1..8
    uint32_t processorLevel = 8;  // 1..processorLevels
    uint32_t processorLevels = 8;
    int32_t loadPercent = 2;         // of the processor at its top level, 0..100
    uint32_t coolingMethod = 0;      // 0 battery-optimised, 1 performance, 2 maximum
    uint32_t voltageMv = 11100;      // the battery's, for the sleep drains given in mA
    uint32_t standbyDrainMa = 500;   // [power] standby_drain
    uint32_t hibernateDrainMa = 50;  // [power] hibernate_drain
};

// Milliwatts drawn from the battery in `state`.
int32_t DrawMw(const DrainModel& model, const DrainState& state);

// The processor load of a named load ("idle", "office", "video"), or -1.
int32_t NamedLoad(const DrainModel& model, const std::string& name);

}  // namespace qw::machine
