// Programs built on the framework's entry, run as real processes; one on a
// booted machine, driven from the command line of another process.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BootedMachine.h"
#include "kernel/Hex.h"
#include "main/CommandTail.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/FileContents.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

std::string AppPath() {
    return (BinDir().parent_path() / "tests" / "afx_app").string();
}

TEST(Program, AFailedInitInstanceEndsTheProgramWithExitInstancesCode) {
    TestMachine machine;
    RunResult run = qw::test::Run(AppPath(), {"refuse", "two words", "say \"hi\""});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_EQ(run.out,
              "cmdline refuse \"two words\" \"say \\\"hi\\\"\"\n"
              "appname afx_app\n"
              "exename afx_app\n"
              "exit\n");
}

// The framework program serving on a booted machine: it says it is ready by posting its
// frame to a window of this test. The window goes before the machine shuts down, which would
// wait for it to answer the end of the session.
class ServingApp {
public:
    explicit ServingApp(const char* waiterClass) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = waiterClass;
        EXPECT_NE(RegisterClassA(&wc), 0);
        waiter_ = CreateWindowExA(0, waiterClass, "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(),
                                  HINSTANCE(), nullptr);
        EXPECT_TRUE(waiter_);
        EXPECT_TRUE(SetTimer(waiter_, 1, 10000, nullptr));
        const UINT ready = RegisterWindowMessageA("AFX_APP_READY");
        app_ = std::make_unique<Child>(AppPath(), std::vector<std::string>{"serve", Hex(waiter_)});
        MSG msg{};
        while (GetMessageA(&msg, HWND(), 0, 0) > 0 && msg.message != ready &&
               msg.message != WM_TIMER)
            DispatchMessageA(&msg);
        if (msg.message == ready) frame_ = HWND(static_cast<uint32_t>(msg.lParam));
    }
    ~ServingApp() { DestroyWindow(waiter_); }

    HWND Frame() const { return frame_; }  // none when the program did not start
    Child& App() { return *app_; }

private:
    HWND waiter_;
    HWND frame_;
    std::unique_ptr<Child> app_;
};

TEST(Program, ARegisteredMessageFromAnotherProcessReachesTheMainFrame) {
    BootedMachine booted;
    ServingApp serving("AfxAppWaiter");
    const HWND frame = serving.Frame();
    ASSERT_TRUE(frame) << "the program did not start";
    Child& app = serving.App();
    EXPECT_EQ(FindWindowA("AfxAppClass", "AfxAppWnd"), frame);
    EXPECT_FALSE(IsWindowVisible(frame));
    EXPECT_EQ(GetWindowLongPtrA(frame, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, WS_EX_TOOLWINDOW);

    RunResult sent = booted.Quellwatt({"send", "AfxAppClass:AfxAppWnd", "AFX_APP_ADD", "20", "22"});
    EXPECT_EQ(sent.exitCode, 0) << sent.err;
    EXPECT_EQ(sent.out, "42\n");
    RunResult posted = booted.Quellwatt({"post", "AfxAppClass", "AFX_APP_QUIT", "5", "0"});
    EXPECT_EQ(posted.exitCode, 0) << posted.err;
    EXPECT_EQ(app.Wait(), 45);
    EXPECT_FALSE(IsWindow(frame));
}

// The shared objects a process has mapped, as /proc lists them.
std::string Mappings(pid_t pid) {
    return FileContents("/proc/" + std::to_string(pid) + "/maps").value_or("");
}

TEST(Program, AFrameworkProgramMapsTheDrawingLayerAndCairoOnlyOnceItDraws) {
    BootedMachine booted;
    ServingApp serving("AfxAppDrawWaiter");
    const HWND frame = serving.Frame();
    ASSERT_TRUE(frame) << "the program did not start";
    Child& app = serving.App();

    std::string started = Mappings(app.Pid());
    EXPECT_NE(started.find("/libqwgdi.so"), std::string::npos);
    EXPECT_EQ(started.find("/libqwgdidraw.so"), std::string::npos);
    EXPECT_EQ(started.find("/libcairo"), std::string::npos);

    const UINT draw = RegisterWindowMessageA("AFX_APP_DRAW");
    EXPECT_EQ(SendMessageA(frame, draw, RGB(10, 20, 30), 0), static_cast<LRESULT>(RGB(10, 20, 30)));
    std::string drawn = Mappings(app.Pid());
    EXPECT_NE(drawn.find("/libqwgdidraw.so"), std::string::npos);
    EXPECT_NE(drawn.find("/libcairo"), std::string::npos);

    RunResult posted = booted.Quellwatt({"post", "AfxAppClass", "AFX_APP_QUIT", "0", "0"});
    EXPECT_EQ(posted.exitCode, 0) << posted.err;
    EXPECT_EQ(app.Wait(), 40);
}

TEST(CommandLine, TheApplicationGetsWhatFollowsTheProgramsName) {
    struct Case {
        std::string line;
        std::string tail;
    } cases[] = {
        {"AQWMain.exe /S", "/S"},
        {"\"C:\\Program Files\\ARVENTO\\AQWMain.exe\"   /S x", "/S x"},
        {"\"C:\\a b\\p.exe\"/S", "/S"},
        {"AQWMain.exe", ""},
        {"AQWMain.exe \t ", ""},
        {"\"unterminated /S", ""},
        {"p.exe\tfirst  \"second arg\" ", "first  \"second arg\" "},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        EXPECT_EQ(qw::afx::CommandTail(line.data()), c.tail) << c.line;
    }
}

}  // namespace
}  // namespace qw::test
