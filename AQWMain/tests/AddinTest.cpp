#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <handleapi.h>
#include <memoryapi.h>
#include <processthreadsapi.h>
#include <synchapi.h>
#include <winerror.h>
#include <winuser.h>

#include <regex>
#include <string>
#include <vector>

#include "APwrReg.h"
#include "Addin.h"
#include "BootedMachine.h"
#include "Setup.h"
#include "kernel/WinPath.h"

namespace aqwmain::test {
namespace {

// A booted machine with the store installed; the profile manager's stand-in can
// be started on it.
class Addin : public ::testing::Test {
protected:
    Addin() {
        EXPECT_NE(OpenDll(), 0);
        EXPECT_NE(InstallAPwrStore("C:\\Program Files\\ARVENTO\\Quellwatt", 0), 0);
    }
    ~Addin() override {
        if (tray_.hProcess) {
            if (WaitForSingleObject(tray_.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(tray_.hProcess, 1);
                WaitForSingleObject(tray_.hProcess, INFINITE);
            }
            CloseHandle(tray_.hProcess);
            CloseHandle(tray_.hThread);
        }
        CloseDll();
    }

    // Starts VPMTray.exe and waits until its window takes messages.
    void StartTray() {
        std::string line = "\"" + qw::paths::ToWindows(qw::test::BinDir() / "VPMTray.exe") + "\"";
        STARTUPINFOA si{};
        si.cb = sizeof si;
        ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &si, &tray_));
        DWORD code = 0;
        ASSERT_EQ(WaitForInputIdle(tray_.hProcess, 10000), 0u)
            << (GetExitCodeProcess(tray_.hProcess, &code), code) << " " << line;
    }

    // What the stand-in recorded, one notice a line.
    std::vector<std::string> Notices() const {
        std::vector<std::string> found;
        std::string text = booted_.Machine().ReadFile("events.log");
        std::regex line(R"(VPMTray\.exe (notice [^\n]*))");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), line);
             it != std::sregex_iterator(); ++it)
            found.push_back((*it)[1].str());
        return found;
    }
    std::string Traces() const { return booted_.Machine().ReadFile("trace.log"); }
    int StoredPresence() const {
        int installed = -1;
        CRegistry store;
        EXPECT_NE(store.CheckVPMInstalled(&installed), 0);
        return installed;
    }

    qw::test::BootedMachine booted_;
    PROCESS_INFORMATION tray_{};
    CAddinLink link_;
};

TEST_F(Addin, WithoutTheProfileManagerPresenceCannotBeSetAndNoticesFail) {
    EXPECT_FALSE(CAddinLink::IsManagerRunning());
    CRegistry store;
    ASSERT_NE(store.SetVPMInstalled(1), 0);
    EXPECT_EQ(link_.SetPresent(1), 0);
    EXPECT_EQ(StoredPresence(), 1);  // untouched
    EXPECT_EQ(link_.IsPresent(), 0);
    EXPECT_EQ(link_.SetPresent(0), 1);
    EXPECT_EQ(StoredPresence(), 0);
    EXPECT_EQ(link_.Notify(VPM_NOTIFY_STARTED), 0);
    EXPECT_EQ(Traces(), "");
}

TEST_F(Addin, TheProfileManagerReadsEveryNoticeBeforeTheSendReturns) {
    StartTray();
    EXPECT_TRUE(CAddinLink::IsManagerRunning());
    EXPECT_EQ(link_.SetPresent(1), 1);
    EXPECT_EQ(link_.IsPresent(), 1);
    EXPECT_EQ(StoredPresence(), 1);

    const struct {
        DWORD code;
        USHORT number;
        const char* seen;
    } cases[] = {
        {VPM_NOTIFY_PROFILE_DELETED, 7, "notice code=1 size=140 progid=AQWAddin.VPMCtrl profile=7"},
        {VPM_NOTIFY_PROFILE_REAPPLIED, 9, "notice code=2 size=136 progid=AQWAddin.VPMCtrl"},
        {VPM_NOTIFY_PROFILE_CHANGED, 128,
         "notice code=3 size=140 progid=AQWAddin.VPMCtrl profile=128"},
        {VPM_NOTIFY_STARTED, 0, "notice code=4 size=136 progid=AQWAddin.VPMCtrl"},
        {VPM_NOTIFY_SCHEME_LEFT, 0, "notice code=5 size=136 progid=AQWAddin.VPMCtrl"},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(link_.Notify(c.code, c.number), 1);
        expected.push_back(c.seen);
        EXPECT_EQ(Notices(), expected);  // read before the send returned
    }
    EXPECT_EQ(Traces(), "");
}

TEST_F(Addin, ASectionNameInUseIsPassedOver) {
    StartTray();
    HANDLE taken = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16,
                                      "VPMCoreFileMapping0");
    ASSERT_TRUE(taken);
    auto* other = static_cast<DWORD*>(MapViewOfFile(taken, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(other, nullptr);
    other[0] = 0x4242;
    EXPECT_EQ(link_.Notify(VPM_NOTIFY_PROFILE_CHANGED, 3), 1);
    EXPECT_EQ(other[0], 0x4242u);
    EXPECT_EQ(Notices(),
              std::vector<std::string>{"notice code=3 size=140 progid=AQWAddin.VPMCtrl profile=3"});
    UnmapViewOfFile(other);
    CloseHandle(taken);
}

TEST_F(Addin, WithEveryNameInUseTheNoticeIsGivenUp) {
    StartTray();
    std::vector<HANDLE> taken;
    for (int i = 0; i < 100; ++i) {
        std::string name = "VPMCoreFileMapping" + std::to_string(i);
        taken.push_back(
            CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, name.c_str()));
        ASSERT_TRUE(taken.back());
    }
    EXPECT_EQ(link_.Notify(VPM_NOTIFY_STARTED), 0);
    EXPECT_TRUE(Notices().empty());
    EXPECT_NE(Traces().find("AQWMain/Addin.cpp"), std::string::npos);
    EXPECT_NE(Traces().find("level=7"), std::string::npos);
    for (HANDLE h : taken) CloseHandle(h);
}

TEST_F(Addin, TheProfileManagerRecordsANoticeItCouldNotRead) {
    StartTray();
    HWND tray = FindWindowA("VPMTray Class", "VPMTray");
    ASSERT_TRUE(tray);
    EXPECT_EQ(SendMessageA(tray, WM_VPM_NOTIFY, 0x4242, GetCurrentProcessId()), 0);
    EXPECT_EQ(SendMessageA(tray, WM_VPM_NOTIFY, 0x4242, 0), 0);
    EXPECT_EQ(Notices(), (std::vector<std::string>{"notice failed=duplicate error=6",
                                                   "notice failed=open error=87"}));
}

TEST_F(Addin, TheProfileManagerEndsWithItsWindow) {
    StartTray();
    HWND tray = FindWindowA("VPMTray Class", "VPMTray");
    ASSERT_TRUE(tray);
    SendMessageA(tray, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(tray_.hProcess, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 1;
    EXPECT_TRUE(GetExitCodeProcess(tray_.hProcess, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(CAddinLink::IsManagerRunning());
    EXPECT_EQ(link_.Notify(VPM_NOTIFY_STARTED), 0);
}

}  // namespace
}  // namespace aqwmain::test
