// The application link on a booted machine: profiles linked to programs by file name, the
// programs started from several folders and brought to the front as a user does
// (`quellwatt foreground`), and the active profile the resident manager makes of it.
#include <gtest/gtest.h>
#include <handleapi.h>
#include <processthreadsapi.h>
#include <synchapi.h>
#include <winuser.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ResidentMachine.h"

namespace aqwmain::test {
namespace {

namespace fs = std::filesystem;

template <class Done>
bool WaitUntil(Done done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class AppLink : public testing::Test {
protected:
    explicit AppLink(const std::string& settings = {}) : m(settings) {
        // The same program under one name in two folders, and an unlinked one.
        for (const char* path :
             {"Apps/One/Game.exe", "Apps/Two/Game.exe", "Apps/Editor.exe", "Apps/Player.exe"}) {
            fs::path target = m.Machine().DriveC() / path;
            fs::create_directories(target.parent_path());
            fs::copy_file(qw::test::BinDir() / "LinkedApp.exe", target);
        }
        AQW_PROFILE profile{};
        for (int index = 0; m.Store().EnumProfile(&index, &profile); ++index)
            ids.push_back(profile.Profile.usProfileID);
    }
    ~AppLink() override {
        for (HANDLE process : started) {
            TerminateProcess(process, 0);
            CloseHandle(process);
        }
    }
    void Link(USHORT id, const char* program, bool batteryOnly = false) {
        AQW_PROFILE profile{};
        ASSERT_TRUE(m.Store().ReadProfile(id, &profile));
        std::snprintf(profile.Interlock, sizeof profile.Interlock, "%s", program);
        profile.Profile.ulInterlockOnBatteryOnly = batteryOnly ? 1 : 0;
        ASSERT_TRUE(m.Store().WriteProfile(&profile));
    }
    // Starts the program with its window titled `title` and brings it to the front.
    void Front(const std::string& program, const std::string& title) {
        if (!FindWindowA("QwLinkedApp", title.c_str())) {
            std::string line = "\"" + program + "\" " + title;
            STARTUPINFOA si{};
            si.cb = sizeof si;
            PROCESS_INFORMATION pi{};
            ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                       nullptr, &si, &pi));
            CloseHandle(pi.hThread);
            started.push_back(pi.hProcess);
            ASSERT_TRUE(WaitUntil([&] { return FindWindowA("QwLinkedApp", title.c_str()); }));
        }
        ASSERT_EQ(m.Quellwatt({"foreground", "QwLinkedApp:" + title}).exitCode, 0);
    }
    bool BecomesActive(USHORT id) {
        return WaitUntil([&] { return m.ActiveID() == id; });
    }

    ResidentMachine m;
    std::vector<USHORT> ids;
    std::vector<HANDLE> started;
};

TEST_F(AppLink, TwoProgramsWithTheSameFileNameBothMatch) {
    Link(ids[2], "C:\\Apps\\One\\Game.exe");
    ASSERT_TRUE(m.Start());
    USHORT before = m.ActiveID();
    ASSERT_NE(before, ids[2]);
    Front("C:\\Apps\\Two\\Game.exe", "Two");
    EXPECT_TRUE(BecomesActive(ids[2]));
    Front("C:\\Apps\\Editor.exe", "Editor");
    EXPECT_TRUE(BecomesActive(before));
    Front("C:\\Apps\\One\\Game.exe", "One");
    EXPECT_TRUE(BecomesActive(ids[2]));
}

TEST_F(AppLink, LinkedThenLinkedThenUnlinkedReturnsToTheFirstSavedProfile) {
    Link(ids[2], "C:\\Apps\\One\\Game.exe");
    Link(ids[3], "C:\\Apps\\Player.exe");
    ASSERT_TRUE(m.Start());
    USHORT before = m.ActiveID();
    Front("C:\\Apps\\One\\Game.exe", "One");
    ASSERT_TRUE(BecomesActive(ids[2]));
    Front("C:\\Apps\\Player.exe", "Player");
    ASSERT_TRUE(BecomesActive(ids[3]));
    Front("C:\\Apps\\Editor.exe", "Editor");
    EXPECT_TRUE(BecomesActive(before));
}

TEST_F(AppLink, ALinkForBatteryOnlyWaitsForTheBattery) {
    Link(ids[2], "C:\\Apps\\One\\Game.exe", true);
    ASSERT_TRUE(m.Start());
    USHORT before = m.ActiveID();
    Front("C:\\Apps\\One\\Game.exe", "One");
    m.Sync();
    EXPECT_EQ(m.ActiveID(), before);
    // Unplugged: the battery standard comes; the next foreground change switches.
    ASSERT_EQ(m.Quellwatt({"power", "battery"}).exitCode, 0);
    m.Sync();
    Front("C:\\Apps\\Editor.exe", "Editor");
    Front("C:\\Apps\\One\\Game.exe", "One");
    EXPECT_TRUE(BecomesActive(ids[2]));
}

TEST_F(AppLink, UnpluggingWhileLinkedThenLeavingSelectsTheBatteryStandard) {
    Link(ids[2], "C:\\Apps\\One\\Game.exe");
    ASSERT_TRUE(m.Start());
    Front("C:\\Apps\\One\\Game.exe", "One");
    ASSERT_TRUE(BecomesActive(ids[2]));
    ASSERT_EQ(m.Quellwatt({"power", "battery"}).exitCode, 0);
    m.Sync();
    EXPECT_EQ(m.ActiveID(), ids[2]);  // the linked program is still in front
    USHORT battery = 0;
    ASSERT_TRUE(m.Store().GetDCStandardID(&battery));
    Front("C:\\Apps\\Editor.exe", "Editor");
    EXPECT_TRUE(BecomesActive(battery));
}

TEST_F(AppLink, WithoutLinksNothingSwitches) {
    ASSERT_TRUE(m.Start());
    USHORT before = m.ActiveID();
    Front("C:\\Apps\\One\\Game.exe", "One");
    Front("C:\\Apps\\Editor.exe", "Editor");
    m.Sync();
    EXPECT_EQ(m.ActiveID(), before);
}

}  // namespace
}  // namespace aqwmain::test
