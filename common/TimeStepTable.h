// The idle-time steps that the applet offers on its sliders. The store and every
// other reader hold idle times in seconds; the applet holds step numbers 0..15.
// Step 15 is "never" (0 seconds), except for hibernation, where it is 6 hours;
// standby offers only steps 0..14, since its check box, not a step, switches it off.
#pragma once

#include <wintypes.h>

#include <array>
#include <optional>

enum class IdleTimer { Monitor, HardDisk, Standby, Hibernate };

class TimeStepTable {
public:
    static constexpr unsigned kSteps = 16;
    static constexpr unsigned kLastStep = kSteps - 1;
    static constexpr USHORT kHibernateLastSeconds = 21600;

    // How many steps the timer's slider offers, from step 0.
    static constexpr unsigned StepCount(IdleTimer timer) {
        return timer == IdleTimer::Standby ? kSteps - 1 : kSteps;
    }

    // The seconds of a step (saving a profile); nothing for a value that is no step.
    static constexpr std::optional<USHORT> Seconds(IdleTimer timer, unsigned step) {
        if (step >= kSteps) return std::nullopt;
        if (step == kLastStep && timer == IdleTimer::Hibernate) return kHibernateLastSeconds;
        return kSeconds[step];
    }

    // The step of a time in seconds (loading a profile); nothing for a time that no
    // step has. 0 seconds is the last step for every timer, and so is 6 hours for
    // hibernation.
    static constexpr std::optional<unsigned> Step(IdleTimer timer, unsigned seconds) {
        if (timer == IdleTimer::Hibernate && seconds == kHibernateLastSeconds) return kLastStep;
        for (unsigned step = 0; step < kSteps; ++step)
            if (kSeconds[step] == seconds) return step;
        return std::nullopt;
    }

private:
    static constexpr std::array<USHORT, kSteps> kSeconds = {
        60, 120, 180, 300, 600, 900, 1200, 1500, 1800, 2700, 3600, 7200, 10800, 14400, 18000, 0};
};
