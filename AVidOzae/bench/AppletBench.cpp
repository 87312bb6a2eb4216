// The Control Panel applet opened as the tray menu opens it (`quellwatt applet 0`) until
// its main dialog is fully painted on the desktop: the resident manager's power status
// shown in the profile list page and the header band and the selected tab drawn. Run
// with the store holding 8 and then 128 profiles (the applet reads every profile and
// builds its icon before the dialog opens).
#include <benchmark/benchmark.h>
#include <winuser.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "APwrReg.h"
#include "ResidentMachine.h"
#include "desktop/client/InputScript.h"
#include "desktop/client/Screenshots.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kStatus =
    "#32770:Свойства схемы ARVENTO Quellwatt/Static:Активный источник питания(Питание от сети)";
const std::string kMainDialog = "#32770:Свойства схемы ARVENTO Quellwatt";

// One installed, logged-on machine with the resident manager running for all runs.
aqwmain::test::ResidentMachine& stage() {
    static aqwmain::test::ResidentMachine* m = nullptr;
    if (m != nullptr) return *m;
    m = [] {
        auto* machine = new aqwmain::test::ResidentMachine;
        if (!machine->Start()) throw std::runtime_error("AQWMain.exe did not stay");
        if (!machine->Store().SetUserStatus(0)) throw std::runtime_error("no user status");
        std::atexit([] { m->Shutdown(); });
        return machine;
    }();
    return *m;
}

// Adds copies of the active profile until the store holds `count` profiles (or removes
// the last ones); false when the store refused.
bool HoldProfiles(CRegistry& store, int count) {
    USHORT active = 0;
    AQW_PROFILE model{};
    if (!store.GetActiveID(&active) || !store.ReadProfile(active, &model)) return false;
    for (int n = store.GetProfileCount(); n < count; ++n) {
        AQW_PROFILE copy = model;
        std::snprintf(copy.Name, sizeof copy.Name, "Profile %d", n + 1);
        USHORT id = 0;
        if (!store.AddProfile(&copy, &id)) return false;
    }
    while (store.GetProfileCount() > count) {
        AQW_PROFILE last{};
        int index = store.GetProfileCount() - 1;
        if (!store.EnumProfile(&index, &last) || last.Profile.usProfileID == active ||
            !store.DeleteProfile(last.Profile.usProfileID))
            return false;
    }
    return store.GetProfileCount() == count;
}

// The main dialog's header band (its middle piece) and the selected basic tab (white)
// are on the screen.
bool Painted(HWND dialog) {
    qw::desktop::Picture shot;
    if (qw::desktop::TakeScreenshot(dialog, &shot) != 0) return false;
    RECT window{}, client{}, tab{};
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    GetWindowRect(GetDlgItem(dialog, 1003), &tab);
    int bandX = origin.x - window.left + client.right / 2, bandY = origin.y - window.top + 10;
    int tabX = tab.left - window.left + 6, tabY = tab.bottom - window.top - 4;
    if (bandX >= shot.width || bandY >= shot.height || tabX >= shot.width || tabY >= shot.height)
        return false;
    return shot.At(bandX, bandY) == 0x2F6FC8 && shot.At(tabX, tabY) == 0xFFFFFF;
}

void BM_AppletToMainDialogPainted(benchmark::State& state) {
    aqwmain::test::ResidentMachine& m = stage();
    if (!HoldProfiles(m.Store(), static_cast<int>(state.range(0)))) {
        state.SkipWithError("the store did not take the profiles");
        return;
    }
    for (auto _ : state) {
        auto start = Clock::now();
        if (m.Quellwatt({"applet", "0"}).exitCode != 0) {
            state.SkipWithError("quellwatt applet failed");
            break;
        }
        HWND dialog{};
        std::string error;
        if (!qw::desktop::script::WaitFor(kStatus, std::chrono::seconds(20), false, &dialog,
                                          &error)) {
            state.SkipWithError("no main dialog");
            break;
        }
        // The status static lies on the list page, a child of the dialog.
        while (GetWindowLongA(dialog, GWL_STYLE) & WS_CHILD) dialog = GetParent(dialog);
        while (!Painted(dialog)) {
            if (Clock::now() - start > std::chrono::seconds(20)) {
                state.SkipWithError("the main dialog was not painted");
                break;
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        if (!qw::desktop::script::WaitFor(kMainDialog, std::chrono::seconds(20), true, &dialog,
                                          &error)) {
            state.SkipWithError("the main dialog stayed");
            break;
        }
    }
    state.counters["profiles"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_AppletToMainDialogPainted)
    ->Arg(8)
    ->Arg(128)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseManualTime();

}  // namespace
