// Window objects on the process's own desktop (no desktopd runs on the test
// machine): creation through the framework, message maps, destruction.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace {

constexpr UINT WM_PROBE_ADD = WM_USER + 1;
constexpr UINT WM_PROBE_THROW = WM_USER + 2;
constexpr UINT kQueryDeny = 0x424D5144;  // BROADCAST_QUERY_DENY
UINT WM_PROBE_HELLO = 0;                 // registered by the fixture

std::vector<std::string> journal;  // outlives the frames, which delete themselves

class CProbeFrame : public CFrameWnd {
public:
    explicit CProbeFrame(bool failCreate = false, bool* deleted = nullptr)
        : failCreate_(failCreate), deleted_(deleted) {}
    ~CProbeFrame() override {
        if (deleted_ != nullptr) *deleted_ = true;
    }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs) {
        char title[64] = {};
        GetWindowText(title, sizeof title);
        journal.push_back(std::string("create ") + cs->lpszName + "|" + title);
        if (CFrameWnd::OnCreate(cs) == -1 || failCreate_) return -1;
        return 0;
    }
    afx_msg void OnDestroy() {
        journal.push_back("destroy");
        CFrameWnd::OnDestroy();
    }
    afx_msg void OnTimer(UINT_PTR id) {
        journal.push_back("timer " + std::to_string(id));
        KillTimer(id);
        PostQuitMessage(0);
    }
    afx_msg LRESULT OnAdd(WPARAM w, LPARAM l) {
        journal.push_back("add " + std::to_string(w) + " " + std::to_string(l));
        return static_cast<LRESULT>(w) + l;
    }
    afx_msg LRESULT OnHello(WPARAM w, LPARAM) {
        journal.push_back("hello " + std::to_string(w));
        return static_cast<LRESULT>(w) * 10;
    }
    afx_msg LRESULT OnThrow(WPARAM, LPARAM) { throw std::runtime_error("handler failed"); }
    afx_msg LRESULT OnSetText(WPARAM, LPARAM l) {
        journal.push_back(std::string("settext ") + reinterpret_cast<LPCSTR>(l));
        SendMessage(WM_GETTEXTLENGTH);  // a nested message must not disturb Default()
        return Default();
    }
    afx_msg BOOL OnQueryEndSession() {
        journal.push_back("queryendsession");
        return FALSE;
    }
    afx_msg void OnEndSession(BOOL ending) {
        journal.push_back("endsession " + std::to_string(ending));
    }
    afx_msg UINT OnPowerBroadcast(UINT event, UINT data) {
        journal.push_back("power " + std::to_string(event) + " " + std::to_string(data));
        return kQueryDeny;
    }
    afx_msg void OnSettings() { journal.push_back("settings"); }
    afx_msg void OnProfile(UINT id) { journal.push_back("profile " + std::to_string(id)); }

private:
    bool failCreate_;
    bool* deleted_;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_WM_QUERYENDSESSION()
ON_WM_ENDSESSION()
ON_WM_POWERBROADCAST()
ON_MESSAGE(WM_PROBE_ADD, &CProbeFrame::OnAdd)
ON_MESSAGE(WM_PROBE_THROW, &CProbeFrame::OnThrow)
ON_MESSAGE(WM_SETTEXT, &CProbeFrame::OnSetText)
ON_REGISTERED_MESSAGE(WM_PROBE_HELLO, &CProbeFrame::OnHello)
ON_COMMAND(32772, &CProbeFrame::OnSettings)
ON_COMMAND_RANGE(1, 128, &CProbeFrame::OnProfile)
END_MESSAGE_MAP()

// A window class as a program registers it: the default window procedure,
// which the framework takes over.
constexpr char kProgramClass[] = "ProbeProgramClass";

std::string WindowText(HWND hwnd) {
    char text[64] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

class Framework : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.lpszClassName = kProgramClass;
        ASSERT_NE(RegisterClassA(&wc), 0);
        WM_PROBE_HELLO = RegisterWindowMessageA("AfxProbeHello");
        ASSERT_NE(WM_PROBE_HELLO, 0u);
    }

    // A frame of the program's class, created or the test fails.
    CProbeFrame* MakeFrame(bool* deleted = nullptr) {
        auto* frame = new CProbeFrame(false, deleted);
        EXPECT_TRUE(frame->Create(kProgramClass, "Probe", WS_POPUP));
        journal.clear();
        return frame;
    }

    qw::test::TestMachine machine;
};

// Where the frame's window class comes from.
struct ClassSource {
    const char* name;
    LPCSTR (*cls)();
};

void PrintTo(const ClassSource& source, std::ostream* os) {
    *os << source.name;
}

class Creation : public Framework, public ::testing::WithParamInterface<ClassSource> {};

TEST_P(Creation, TheObjectHearsItsWindowsCreationWithTheTitleSet) {
    LPCSTR cls = GetParam().cls();
    bool deleted = false;
    auto* frame = new CProbeFrame(false, &deleted);
    ASSERT_TRUE(frame->Create(cls, "Probe Title", WS_POPUP));
    HWND hwnd = frame->m_hWnd;
    EXPECT_EQ(journal, std::vector<std::string>{"create Probe Title|Probe Title"});
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), frame);
    EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&AfxWndProc));
    EXPECT_EQ(FindWindowA(cls, "Probe Title"), hwnd);
    EXPECT_EQ(WindowText(hwnd), "Probe Title");
    EXPECT_FALSE(IsWindowVisible(hwnd));

    EXPECT_TRUE(frame->DestroyWindow());
    EXPECT_TRUE(deleted);  // a frame goes with its window
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
    EXPECT_EQ(journal.back(), "destroy");
}

TEST_P(Creation, CreateHandlerReturningMinusOneFailsTheCreation) {
    LPCSTR cls = GetParam().cls();
    bool deleted = false;
    auto* frame = new CProbeFrame(true, &deleted);
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(frame->Create(cls, "Refused", WS_POPUP));
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(FindWindowA(cls, "Refused"));
    EXPECT_EQ(journal, (std::vector<std::string>{"create Refused|Refused", "destroy"}));
}

INSTANTIATE_TEST_SUITE_P(
    Classes, Creation,
    ::testing::Values(ClassSource{"ProgramClass", [] { return LPCSTR(kProgramClass); }},
                      ClassSource{"FrameDefault", []() -> LPCSTR { return nullptr; }}),
    [](const auto& info) { return std::string(info.param.name); });

// A class with a procedure of its own: what the object leaves to the default goes there.
LRESULT CALLBACK OwnProcedure(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_CREATE) journal.push_back("own create");
    if (msg == WM_USER + 9) return 99;
    return DefWindowProcA(hwnd, msg, w, l);
}

TEST_F(Framework, AClassWithItsOwnProcedureIsTheObjectsDefault) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnProcedure;
    wc.lpszClassName = "ProbeOwnClass";
    ASSERT_NE(RegisterClassA(&wc), 0);
    bool deleted = false;
    auto* frame = new CProbeFrame(false, &deleted);
    ASSERT_TRUE(frame->Create("ProbeOwnClass", "Own", WS_POPUP));
    // The object hears the creation first and passes it on to the class's procedure.
    EXPECT_EQ(journal, (std::vector<std::string>{"create Own|Own", "own create"}));
    EXPECT_EQ(frame->SendMessage(WM_PROBE_ADD, 4, 5), 9);
    EXPECT_EQ(frame->SendMessage(WM_USER + 9), 99);
    HWND hwnd = frame->m_hWnd;
    frame->DestroyWindow();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(Framework, ACreationThatCannotStartDeletesTheFrame) {
    struct Case {
        LPCSTR cls;
        LPCSTR menu;
        DWORD error;
    } cases[] = {
        {"NoSuchClass", nullptr, ERROR_CANNOT_FIND_WND_CLASS},
        {kProgramClass, "IDR_MAINFRAME", 1812 /* ERROR_RESOURCE_DATA_NOT_FOUND */},
    };
    for (const Case& c : cases) {
        bool deleted = false;
        auto* frame = new CProbeFrame(false, &deleted);
        SetLastError(qw::test::kSentinel);
        EXPECT_FALSE(
            frame->Create(c.cls, "Never", WS_POPUP, CFrameWnd::rectDefault, nullptr, c.menu));
        EXPECT_EQ(GetLastError(), c.error) << c.cls;
        EXPECT_TRUE(deleted) << c.cls;
        EXPECT_TRUE(journal.empty()) << c.cls;
    }
}

TEST_F(Framework, MessagesReachTheHandlersTheirMapNames) {
    CProbeFrame* frame = MakeFrame();
    struct Case {
        UINT msg;
        WPARAM w;
        LPARAM l;
        LRESULT result;
        std::vector<std::string> heard;
    } cases[] = {
        {WM_PROBE_ADD, 2, 3, 5, {"add 2 3"}},
        {WM_PROBE_HELLO, 7, 0, 70, {"hello 7"}},
        {WM_QUERYENDSESSION, 0, 0, FALSE, {"queryendsession"}},
        {WM_ENDSESSION, TRUE, 0, 0, {"endsession 1"}},
        {WM_POWERBROADCAST, 0 /* PBT_APMQUERYSUSPEND */, 1, kQueryDeny, {"power 0 1"}},
        {WM_COMMAND, MAKELONG(32772, 0), 0, 1, {"settings"}},
        {WM_COMMAND, MAKELONG(5, 1 /* from an accelerator */), 0, 1, {"profile 5"}},
        {WM_COMMAND, MAKELONG(0, 0), 0, 0, {}},      // id 0 is no command
        {WM_COMMAND, MAKELONG(32999, 0), 0, 0, {}},  // nobody's command
        {WM_USER + 9, 1, 2, 0, {}},                  // unmapped: the default procedure
    };
    for (const Case& c : cases) {
        journal.clear();
        EXPECT_EQ(frame->SendMessage(c.msg, c.w, c.l), c.result) << std::hex << c.msg;
        EXPECT_EQ(journal, c.heard) << std::hex << c.msg;
    }
    frame->DestroyWindow();
}

TEST_F(Framework, DefaultGivesTheDefaultProcedureTheMessageBeingHandled) {
    CProbeFrame* frame = MakeFrame();
    EXPECT_TRUE(SetWindowTextA(frame->m_hWnd, "Renamed"));
    EXPECT_EQ(journal, std::vector<std::string>{"settext Renamed"});
    EXPECT_EQ(WindowText(frame->m_hWnd), "Renamed");
    // Unmapped messages go to the default procedure too.
    EXPECT_EQ(frame->SendMessage(WM_GETTEXTLENGTH), 7);
    EXPECT_EQ(frame->SendMessage(WM_QUERYOPEN), TRUE);
    frame->DestroyWindow();
}

TEST_F(Framework, AnExceptionInAHandlerStopsAtTheWindowProcedure) {
    bool deleted = false;
    CProbeFrame* frame = MakeFrame(&deleted);
    EXPECT_EQ(frame->SendMessage(WM_PROBE_THROW, 1, 2), 0);
    EXPECT_EQ(frame->SendMessage(WM_PROBE_ADD, 1, 2), 3);
    frame->DestroyWindow();
    EXPECT_TRUE(deleted);
}

TEST_F(Framework, TimerMessagesReachTheTimerHandler) {
    CProbeFrame* frame = MakeFrame();
    ASSERT_EQ(frame->SetTimer(7, 10, nullptr), 7u);
    MSG msg;
    while (GetMessageA(&msg, HWND(), 0, 0) > 0) DispatchMessageA(&msg);
    EXPECT_EQ(journal, std::vector<std::string>{"timer 7"});
    frame->DestroyWindow();
}

TEST_F(Framework, CloseDestroysTheFrameAndTheMainWindowEndsTheMessageLoop) {
    for (bool main : {false, true}) {
        CWinApp app;
        bool deleted = false;
        CProbeFrame* frame = MakeFrame(&deleted);
        if (main) app.m_pMainWnd = frame;
        EXPECT_EQ(AfxGetMainWnd(), main ? frame : nullptr);
        frame->SendMessage(WM_CLOSE);
        EXPECT_TRUE(deleted);
        EXPECT_EQ(journal, std::vector<std::string>{"destroy"});
        EXPECT_EQ(app.m_pMainWnd, nullptr);
        MSG msg{};
        BOOL quit = PeekMessageA(&msg, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE);
        EXPECT_EQ(quit, main ? TRUE : FALSE) << main;
        if (main) {
            EXPECT_EQ(msg.wParam, 0u);
        }
    }
}

TEST_F(Framework, AChildObjectLetsGoOfItsWindowWhenTheParentGoes) {
    CProbeFrame* frame = MakeFrame();
    CWnd child;
    RECT r{0, 0, 10, 10};
    ASSERT_TRUE(child.Create(nullptr, "Child", WS_VISIBLE, r, frame, 5));
    HWND hChild = child.m_hWnd;
    EXPECT_TRUE(IsChild(frame->m_hWnd, hChild));
    EXPECT_EQ(child.GetParent(), frame);
    frame->DestroyWindow();
    EXPECT_FALSE(child.m_hWnd);
    EXPECT_FALSE(IsWindow(hChild));
    EXPECT_EQ(CWnd::FromHandlePermanent(hChild), nullptr);
}

// A frame that makes a child window while it is being created.
class CNestingFrame : public CFrameWnd {
public:
    CWnd child;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs) {
        if (CFrameWnd::OnCreate(cs) == -1) return -1;
        RECT r{0, 0, 5, 5};
        return child.Create(nullptr, "Inner", WS_VISIBLE, r, this, 1) ? 0 : -1;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNestingFrame, CFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

TEST_F(Framework, AWindowMadeWhileAnotherIsCreatedGetsItsOwnObject) {
    auto* frame = new CNestingFrame;
    ASSERT_TRUE(frame->Create(kProgramClass, "Outer", WS_POPUP));
    EXPECT_EQ(CWnd::FromHandlePermanent(frame->m_hWnd), frame);
    EXPECT_EQ(CWnd::FromHandlePermanent(frame->child.m_hWnd), &frame->child);
    EXPECT_EQ(WindowText(frame->child.m_hWnd), "Inner");
    EXPECT_EQ(frame->child.GetParent(), frame);
    frame->DestroyWindow();
}

TEST_F(Framework, AWindowObjectDestroysItsWindowWhenItGoesFirst) {
    HWND hwnd;
    {
        CWnd wnd;
        ASSERT_TRUE(
            wnd.CreateEx(0, kProgramClass, "Scoped", WS_POPUP, 0, 0, 5, 5, HWND(), HMENU()));
        hwnd = wnd.m_hWnd;
        EXPECT_TRUE(IsWindow(hwnd));
        // A second window for the same object is refused.
        SetLastError(qw::test::kSentinel);
        EXPECT_FALSE(
            wnd.CreateEx(0, kProgramClass, "Again", WS_POPUP, 0, 0, 5, 5, HWND(), HMENU()));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(Framework, FromHandleLendsATemporaryObjectForAnotherWindow) {
    HWND plain = CreateWindowExA(0, kProgramClass, "Plain", WS_POPUP, 0, 0, 5, 5, HWND(), HMENU(),
                                 HINSTANCE(), nullptr);
    ASSERT_TRUE(plain);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    CWnd* temporary = CWnd::FromHandle(plain);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hWnd, plain);
    EXPECT_EQ(CWnd::FromHandle(plain), temporary);
    char text[16] = {};
    EXPECT_EQ(temporary->GetWindowText(text, sizeof text), 5);
    EXPECT_STREQ(text, "Plain");
    // Idle time frees the temporary objects, never their windows.
    CWinThread thread;
    EXPECT_TRUE(thread.OnIdle(0));
    EXPECT_FALSE(thread.OnIdle(1));
    EXPECT_TRUE(IsWindow(plain));
    EXPECT_EQ(GetWindowLongPtrA(plain, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&DefWindowProcA));
    EXPECT_EQ(CWnd::FromHandle(HWND()), nullptr);
    DestroyWindow(plain);
}

TEST_F(Framework, ObjectsKnowTheirRunTimeClass) {
    CProbeFrame* frame = MakeFrame();
    const CRuntimeClass* kind = frame->GetRuntimeClass();
    EXPECT_TRUE(kind->IsDerivedFrom(RUNTIME_CLASS(CFrameWnd)));
    EXPECT_TRUE(kind->IsDerivedFrom(RUNTIME_CLASS(CWnd)));
    EXPECT_TRUE(kind->IsDerivedFrom(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(kind->IsDerivedFrom(RUNTIME_CLASS(CWinThread)));
    EXPECT_STREQ(RUNTIME_CLASS(CFrameWnd)->m_lpszClassName, "CFrameWnd");
    CObject* made = RUNTIME_CLASS(CWnd)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(CWnd));
    delete made;
    EXPECT_EQ(RUNTIME_CLASS(CWinThread)->CreateObject(), nullptr);  // not creatable
    frame->DestroyWindow();
}

}  // namespace
