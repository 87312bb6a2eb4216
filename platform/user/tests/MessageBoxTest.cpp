// Message boxes drawn as dialogs of the caller's: the text, icon and buttons a person
// sees, the keys and clicks that answer them, the owner disabled while they are open;
// and a box of another program answered at the desktop by clicking its button.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <wingdi.h>
#include <winuser.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "BootedMachine.h"
#include "Peer.h"
#include "SurfaceShots.h"
#include "testsupport/ScriptedUser.h"
#include "testsupport/TestMachine.h"
#include "user/WindowSurface.h"

namespace qw::test {
namespace {

constexpr UINT kActInBox = WM_APP + 7;
HWND owner;
std::vector<std::string> keys;  // what the person presses once the box is up
bool clickNo = false;
std::string screenshot;  // the name to keep a picture of the box under
struct Seen {
    bool ownerDisabled = false;
    std::string text;
    std::vector<std::string> buttons;
    std::string focus, defaultButton;
    bool hasIcon = false;
    bool topmost = false;
    bool foreground = false;
    int darkInText = 0;
} seen;

std::string TextOf(HWND hwnd) {
    char text[256] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// Runs inside the box's modal loop: looks at the box as a person would, then answers.
LRESULT CALLBACK Actor(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != kActInBox) return DefWindowProcA(hwnd, msg, wParam, lParam);
    HWND box = FindWindowA("#32770", "Quellwatt");
    EXPECT_TRUE(box);
    if (!box) return 0;
    seen.ownerDisabled = !IsWindowEnabled(owner);
    seen.topmost = (GetWindowLongPtrA(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    seen.foreground = GetForegroundWindow() == box;
    RedrawWindow(box, nullptr, HRGN(),
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[32] = {};
        GetClassNameA(c, cls, sizeof cls);
        if (std::string(cls) == "Button") {
            seen.buttons.push_back(TextOf(c));
            if ((GetWindowLongPtrA(c, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                seen.defaultButton = TextOf(c);
        }
        if (GetDlgCtrlID(c) == 0x14) seen.hasIcon = true;
    }
    HWND text = GetDlgItem(box, 0xFFFF);
    seen.text = TextOf(text);
    if (GetFocus()) seen.focus = TextOf(GetFocus());
    // The text is drawn: dark pixels inside the text control's place in the surface.
    RECT r, b;
    GetWindowRect(text, &r);
    GetWindowRect(box, &b);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            uint32_t p = 0;
            if (user::ReadSurfacePixel(box, x - b.left, y - b.top, &p) && (p & 0xFF) < 0x60)
                ++seen.darkInText;
        }
    if (!screenshot.empty()) KeepSurface(box, screenshot);
    if (clickNo) {
        // A click in the middle of the No button.
        HWND no = GetDlgItem(box, IDNO);
        RECT nr;
        GetClientRect(no, &nr);
        PostMessageA(no, WM_LBUTTONDOWN, 0x0001, MAKELPARAM(nr.right / 2, nr.bottom / 2));
        PostMessageA(no, WM_LBUTTONUP, 0, MAKELPARAM(nr.right / 2, nr.bottom / 2));
    }
    for (const std::string& k : keys) {
        HWND focus = GetFocus();
        if (k.rfind("Alt+", 0) == 0) {
            PostMessageA(focus, WM_SYSKEYDOWN, static_cast<WPARAM>(k[4]), 0);
        } else {
            WPARAM vk = k == "Enter" ? VK_RETURN : k == "Esc" ? VK_ESCAPE : k == "Tab" ? VK_TAB : 0;
            PostMessageA(focus, WM_KEYDOWN, vk, 0);
            PostMessageA(focus, WM_KEYUP, vk, 0);
        }
    }
    return 0;
}

class DrawnBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        seen = Seen{};
        keys.clear();
        clickNo = false;
        screenshot.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = Actor;
        wc.lpszClassName = "BoxOwner";
        ASSERT_TRUE(RegisterClassA(&wc));
        owner = CreateWindowExA(0, "BoxOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                200, HWND(), HMENU(), HINSTANCE(), nullptr);
        ASSERT_TRUE(owner);
    }
    int Box(const char* text, UINT style) {
        PostMessageA(owner, kActInBox, 0, 0);
        return MessageBoxA(owner, text, "Quellwatt", style);
    }
    TestMachine machine;
};

TEST_F(DrawnBoxes, BoxShowsTextIconAndButtonsAndIsAnsweredByAClick) {
    clickNo = true;
    screenshot = "message-box";
    SetLastError(0xdeadbeef);
    EXPECT_EQ(Box("Apply the battery profile now?", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2),
              IDNO);
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    EXPECT_EQ(seen.text, "Apply the battery profile now?");
    EXPECT_EQ(seen.buttons, (std::vector<std::string>{"&Yes", "&No"}));
    EXPECT_EQ(seen.defaultButton, "&No");
    EXPECT_EQ(seen.focus, "&No");
    EXPECT_TRUE(seen.hasIcon);
    EXPECT_GT(seen.darkInText, 30);
    EXPECT_TRUE(seen.ownerDisabled);
    EXPECT_FALSE(seen.topmost);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(FindWindowA("#32770", "Quellwatt"));
    std::string log = machine.ReadFile("events.log");
    EXPECT_NE(
        log.find(
            "answer=IDNO by=user caption=\"Quellwatt\" text=\"Apply the battery profile now?\""),
        std::string::npos)
        << log;
}

TEST_F(DrawnBoxes, LongTextWrapsInsideTheScreen) {
    keys = {"Enter"};
    screenshot = "message-box-long";
    std::string text;
    for (int i = 0; i < 40; ++i) text += "word ";
    EXPECT_EQ(Box(text.c_str(), MB_OK | MB_TOPMOST | MB_SETFOREGROUND), IDOK);
    EXPECT_TRUE(seen.topmost);
    EXPECT_TRUE(seen.foreground);
    EXPECT_EQ(seen.text, text);
    EXPECT_GT(seen.darkInText, 100);
}

struct KeyAnswer {
    const char* name;
    UINT style;
    std::vector<std::string> keys;
    int answer;
};

void PrintTo(const KeyAnswer& k, std::ostream* os) {
    *os << k.name;
}

class BoxKeys : public DrawnBoxes, public ::testing::WithParamInterface<KeyAnswer> {};

TEST_P(BoxKeys, KeysAnswerAsOnWindows) {
    keys = GetParam().keys;
    EXPECT_EQ(Box("Go on?", GetParam().style), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxKeys,
    ::testing::Values(
        KeyAnswer{"EnterIsTheDefault", MB_YESNO | MB_DEFBUTTON2, {"Enter"}, IDNO},
        KeyAnswer{"EscapeCancels", MB_OKCANCEL, {"Esc"}, IDCANCEL},
        KeyAnswer{"EscapeOnOkAloneIsOk", MB_OK, {"Esc"}, IDOK},
        KeyAnswer{"EscapeWithoutCancelDoesNothing", MB_YESNO, {"Esc", "Alt+Y"}, IDYES},
        KeyAnswer{"TabThenEnter", MB_RETRYCANCEL, {"Tab", "Enter"}, IDCANCEL},
        KeyAnswer{"ThirdDefault", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {"Enter"}, IDIGNORE},
        KeyAnswer{"MnemonicAnswers", MB_ABORTRETRYIGNORE, {"Alt+R"}, IDRETRY}),
    [](const auto& info) { return std::string(info.param.name); });

// The box of another program, seen and answered as a person at the desktop does.
TEST(DrawnBoxOfAnotherProgram, IsAWindowOfItsOwnAndAnswerClicksItsButton) {
    BootedMachine m;
    Peer peer;
    std::string hwnd = peer.Ask("window BoxOwner Owner", "hwnd ");
    HWND peerOwner(static_cast<uint32_t>(std::stoul(hwnd, nullptr, 16)));
    peer.Command("box " + hwnd + " " + std::to_string(MB_YESNOCANCEL | MB_ICONWARNING) +
                 " Discard?");
    HWND box;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The desktop tells nobody when a window is shown, so this looks again; the box is
    // shown once it is complete and its owner disabled.
    while (!((box = FindWindowA("#32770", "Peer")) && IsWindowVisible(box)) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(box);
    DWORD pid = 0;
    GetWindowThreadProcessId(box, &pid);
    EXPECT_EQ(pid, static_cast<DWORD>(peer.Pid()));
    EXPECT_TRUE(IsWindowVisible(box));
    EXPECT_TRUE(FindWindowExA(box, HWND(), "Button", "&Yes"));
    EXPECT_TRUE(FindWindowExA(box, HWND(), "Button", "Cancel"));
    EXPECT_TRUE(FindWindowExA(box, HWND(), "Static", "Discard?"));
    EXPECT_FALSE(IsWindowEnabled(peerOwner));

    auto listed = m.Quellwatt({"boxes"});
    ASSERT_EQ(listed.exitCode, 0);
    std::string id = listed.out.substr(0, listed.out.find(' '));
    EXPECT_EQ(m.Quellwatt({"answer", id, "IDCANCEL"}).exitCode, 0);
    EXPECT_EQ(peer.Expect("box "), "2 3735928559");
    EXPECT_FALSE(IsWindow(box));
    EXPECT_TRUE(IsWindowEnabled(peerOwner));
    EXPECT_NE(m.Machine().ReadFile("events.log").find("answer=IDCANCEL by=user caption=\"Peer\""),
              std::string::npos);
}

// The box of the peer once it is shown, complete, its owner disabled. The desktop tells
// nobody when a window is shown, so this looks again.
HWND ShownBox() {
    HWND box;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!((box = FindWindowA("#32770", "Peer")) && IsWindowVisible(box)) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return box;
}

// A person at the desktop clicks the drawn button of another program's box, and presses
// its keys: real input, hit-tested to the button.
TEST(DrawnBoxOfAnotherProgram, APersonClicksItsButtonAndPressesItsKeys) {
    BootedMachine m;
    Peer peer;
    ScriptedUser user;
    peer.Command("box 0 " + std::to_string(MB_YESNO | MB_ICONQUESTION) + " Apply?");
    ASSERT_TRUE(ShownBox());
    user.Click(user.Find("#32770:Peer/Button:No"));
    EXPECT_EQ(peer.Expect("box "), "7 3735928559");
    user.WaitGone("#32770:Peer");

    peer.Command("box 0 " + std::to_string(MB_RETRYCANCEL | MB_DEFBUTTON2) + " Again?");
    ASSERT_TRUE(ShownBox());
    user.Key("Shift+Tab");  // from Cancel, the default, to Retry
    user.Key("Enter");
    EXPECT_EQ(peer.Expect("box "), "4 3735928559");
    std::string log = m.Machine().ReadFile("events.log");
    EXPECT_NE(log.find("answer=IDNO by=user caption=\"Peer\" text=\"Apply?\""), std::string::npos)
        << log;
    EXPECT_NE(log.find("answer=IDRETRY by=user caption=\"Peer\" text=\"Again?\""),
              std::string::npos)
        << log;
}

}  // namespace
}  // namespace qw::test
