// Window hooks set on another process's thread run inside that process, with its
// copy of the hook library.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <winerror.h>
#include <winuser.h>

#include <string>

#include "BootedMachine.h"
#include "Peer.h"
#include "PrintHandles.h"

namespace qw::test {
namespace {

HWND Handle(const std::string& text) {
    return HWND(static_cast<uint32_t>(std::stoul(text, nullptr, 0)));
}

class RemoteHooks : public ::testing::Test {
protected:
    void SetUp() override {
        lib = LoadLibraryA("QwHookLib.dll");
        ASSERT_TRUE(lib);
        proc = reinterpret_cast<HOOKPROC>(GetProcAddress(lib, "QwCountingHook"));
        seen = reinterpret_cast<int (*)()>(GetProcAddress(lib, "QwHookSeen"));
        ASSERT_TRUE(proc && seen);
        hwnd = Handle(target.Ask("window HookedClass Hooked", "hwnd "));
        // The target holds the library too, so that its count outlives the hook.
        ASSERT_NE(target.Ask("load QwHookLib.dll", "loaded "), "0x00000000");
    }
    // A send of WM_USER+1 that the target handles after everything the desktop
    // told it before: the post ahead of it goes through the desktop.
    void SendToTarget() {
        ASSERT_TRUE(PostMessageA(hwnd, WM_USER + 5, 0, 0));
        EXPECT_EQ(SendMessageA(hwnd, WM_USER + 1, 2, 3), 5);
    }

    BootedMachine booted;
    Peer target;
    HWND hwnd;
    HMODULE lib;
    HOOKPROC proc = nullptr;
    int (*seen)() = nullptr;
};

TEST_F(RemoteHooks, TheHookRunsInsideTheTargetUntilUnhooked) {
    EXPECT_EQ(target.Ask("hookstate", "hookstate "), "0");
    SetLastError(0xdeadbeef);
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, proc, lib, target.Tid());
    ASSERT_TRUE(hook) << GetLastError();
    SendToTarget();
    SendToTarget();
    EXPECT_EQ(target.Ask("hookstate", "hookstate "), "2");
    EXPECT_EQ(seen(), 0);  // this process's copy of the library saw nothing

    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    SendToTarget();
    EXPECT_EQ(target.Ask("hookstate", "hookstate "), "2");
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(UnhookWindowsHookEx(hook));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HOOK_HANDLE));
}

TEST_F(RemoteHooks, TheInstallerEndingRemovesItsHooks) {
    Peer installer;
    HWND installerWindow = Handle(installer.Ask("window InstallerClass Installer", "hwnd "));
    std::string set = installer.Ask("sethook " + std::to_string(target.Tid()), "sethook ");
    ASSERT_NE(set.substr(0, 10), "0x00000000") << set;
    SendToTarget();
    EXPECT_EQ(target.Ask("hookstate", "hookstate "), "1");

    installer.Kill();
    // Answered once the desktop has seen the installer's thread end.
    EXPECT_EQ(SendMessageA(installerWindow, WM_USER + 1, 1, 1), 0);
    SendToTarget();
    EXPECT_EQ(target.Ask("hookstate", "hookstate "), "1");
}

TEST_F(RemoteHooks, HooksThatCannotBeSetAreRefused) {
    struct Case {
        HOOKPROC proc;
        HINSTANCE module;
        DWORD thread;
        DWORD error;
    } cases[] = {
        {proc, HINSTANCE(), target.Tid(), ERROR_HOOK_NEEDS_HMOD},
        {proc, GetModuleHandleA(nullptr), target.Tid(), ERROR_INVALID_FILTER_PROC},
        {proc, lib, 0x7ffffff0, ERROR_INVALID_PARAMETER},  // no such thread
    };
    for (const Case& c : cases) {
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(SetWindowsHookExA(WH_CALLWNDPROC, c.proc, c.module, c.thread)) << c.error;
        EXPECT_EQ(GetLastError(), c.error);
    }
}

}  // namespace
}  // namespace qw::test
