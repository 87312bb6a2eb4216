// A booted test machine with the product installed, on which the installed
// AQWMain.exe runs as a process of the machine; the test process talks to it as the
// other deliverables do, through its window, and reads what it did from the store,
// the task folder, trace.log and events.log.
#pragma once

#include <wintypes.h>

#include <string>
#include <vector>

#include "APwrReg.h"
#include "BootedMachine.h"

namespace aqwmain::test {

// What every start traces: nothing (the battery-meter host AQWBattM.exe starts and goes idle).
inline std::vector<std::string> StartTraces() {
    return {};
}

class ResidentMachine {
public:
    // `settings` as TestMachine takes them; the product is installed unless `install` is false.
    explicit ResidentMachine(const std::string& settings = {}, bool install = true);
    ~ResidentMachine();  // ends a resident manager still running, unless Shutdown() did
    // Shuts the machine down as its user would, which ends the session; AQWMain.exe's exit
    // code (-1 when it still runs 20 s later).
    int EndSession();
    // Ends the resident manager and the profile manager and shuts the machine down,
    // without reporting to a test (for the benchmarks).
    void Shutdown();

    const qw::test::TestMachine& Machine() const { return booted_.Machine(); }
    qw::test::RunResult Quellwatt(const std::vector<std::string>& args) const;

    // Starts the installed AQWMain.exe with `args` and returns once it waits for
    // messages (true, its window found) or has ended (false).
    bool Start(const std::string& args = {});
    // Another copy, run until it ends: its exit code (-1: still running after 20 s, killed).
    int RunAnother(const std::string& args = {});
    // The exit code once it has ended, -1 when it still runs after `ms`.
    int WaitForExit(DWORD ms = 20000);
    bool Running();
    HWND Window() const { return window_; }

    // A registered message sent to the resident manager's window; returns once it
    // has been handled (the deliverables that post them get the same handling).
    LRESULT Send(const char* message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Returns once the resident manager has handled what was posted to it before (the
    // session notices, for one): a status request posted behind them is answered.
    void Sync();

    // Starts the profile manager's stand-in VPMTray.exe and waits until it takes messages.
    void StartProfileManager();
    void StopProfileManager();
    // The notices it recorded ("notice code=3 size=140 progid=AQWAddin.VPMCtrl profile=5").
    std::vector<std::string> Notices() const;

    // The machine's user answers the boxes with these texts, in order, with IDOK.
    void ExpectBoxes(const std::vector<std::string>& texts) const;
    // "caption|text" of every message box opened, in order.
    std::vector<std::string> Boxes() const;

    // The hardware library's Set… calls ("SetBrightness(4)") since the last look.
    std::vector<std::string> HardwareSets();

    CRegistry& Store() { return store_; }
    USHORT ActiveID();
    // Files of the task folder, by name.
    bool TaskFileExists(const std::string& name) const;
    void PutTaskFile(const std::string& name, const std::string& content) const;
    std::string TaskFile(const std::string& name) const;
    // Lines of a machine log that contain `part`.
    std::vector<std::string> LogLines(const std::string& log, const std::string& part) const;
    // "AQWMain/Source.cpp level" of each report from the resident manager's sources.
    std::vector<std::string> Traces() const;

private:
    void EndPrograms();

    qw::test::BootedMachine booted_;
    CRegistry store_;
    HANDLE process_{};
    HANDLE tray_{};
    bool down_ = false;
    HWND window_{};
    uint64_t hardwareSeen_ = 0;
};

}  // namespace aqwmain::test
