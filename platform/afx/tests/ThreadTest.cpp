// Threads made from their run-time class: InitInstance, Run, ExitInstance, and
// the exit code, on the process's own desktop.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "testsupport/LastError.h"
#include "testsupport/LogEntries.h"
#include "testsupport/TestMachine.h"

namespace {

constexpr UINT WM_PROBE_QUIT = WM_APP + 1;  // a thread message: quit with wParam

// What the next probe thread does, and what it saw.
struct Script {
    bool failInit = false;
    bool makeWindow = false;
    int exitBonus = 0;
    std::mutex lock;
    std::vector<std::string> events;
    std::promise<HWND> ready;  // the thread's main window (or none), once it has a queue
    std::promise<void> deleted;

    void Record(const std::string& event) {
        std::lock_guard guard(lock);
        events.push_back(event);
    }
    std::vector<std::string> Events() {
        std::lock_guard guard(lock);
        return events;
    }
};
Script* script = nullptr;

class CProbeThread : public CWinThread {
    DECLARE_DYNCREATE(CProbeThread)
protected:
    CProbeThread() = default;

public:
    ~CProbeThread() override {
        script->Record("deleted");
        script->deleted.set_value();
    }
    BOOL InitInstance() override {
        script->Record("init");
        if (AfxGetThread() != this) script->Record("not the current thread");
        if (script->failInit) return FALSE;
        HWND hwnd;
        if (script->makeWindow) {
            auto* frame = new CFrameWnd;
            if (!frame->Create(nullptr, "ProbeThreadWnd", WS_POPUP)) return FALSE;
            m_pMainWnd = frame;
            if (AfxGetMainWnd() != frame) script->Record("not the main window");
            hwnd = frame->m_hWnd;
        }
        MSG msg;
        PeekMessageA(&msg, HWND(), 0, 0, PM_NOREMOVE);  // the queue exists from here on
        script->ready.set_value(hwnd);
        return TRUE;
    }
    int Run() override {
        script->Record("run");
        return CWinThread::Run();
    }
    BOOL PreTranslateMessage(MSG* msg) override {
        if (!msg->hwnd && msg->message == WM_PROBE_QUIT) {
            PostQuitMessage(static_cast<int>(msg->wParam));
            return TRUE;
        }
        return CWinThread::PreTranslateMessage(msg);
    }
    int ExitInstance() override {
        script->Record("exit");
        return CWinThread::ExitInstance() + script->exitBonus;
    }
};

IMPLEMENT_DYNCREATE(CProbeThread, CWinThread)

class Threads : public ::testing::Test {
protected:
    void SetUp() override { script = &s; }
    void TearDown() override { script = nullptr; }

    // A probe thread held at its start, so that it is kept after it ends.
    CWinThread* Begin() {
        CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CProbeThread), THREAD_PRIORITY_NORMAL, 0,
                                            CREATE_SUSPENDED);
        EXPECT_NE(thread, nullptr);
        if (thread == nullptr) return nullptr;
        thread->m_bAutoDelete = FALSE;
        EXPECT_TRUE(s.Events().empty());  // nothing runs before ResumeThread
        EXPECT_EQ(thread->ResumeThread(), 1u);
        EXPECT_EQ(thread->ResumeThread(), 0u);
        return thread;
    }
    HWND Ready() {
        auto future = s.ready.get_future();
        EXPECT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        return future.get();
    }
    DWORD ExitCode(CWinThread* thread) {
        EXPECT_EQ(WaitForSingleObject(thread->m_hThread, 10000), WAIT_OBJECT_0);
        DWORD code = STILL_ACTIVE;
        EXPECT_TRUE(GetExitCodeThread(thread->m_hThread, &code));
        return code;
    }

    qw::test::TestMachine machine;
    Script s;
};

TEST_F(Threads, ClosingTheMainWindowEndsRunAndExitInstanceGivesTheExitCode) {
    s.makeWindow = true;
    s.exitBonus = 40;
    CWinThread* thread = Begin();
    ASSERT_NE(thread, nullptr);
    HWND hwnd = Ready();
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(GetWindowThreadProcessId(hwnd, nullptr), thread->m_nThreadID);
    EXPECT_NE(thread->m_nThreadID, GetCurrentThreadId());

    SendMessageA(hwnd, WM_CLOSE, 0, 0);  // the frame goes, and with it the loop
    EXPECT_EQ(ExitCode(thread), 40u);    // WM_QUIT's 0 plus the bonus
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(s.Events(), (std::vector<std::string>{"init", "run", "exit"}));
    delete thread;
    EXPECT_EQ(s.Events().back(), "deleted");
}

TEST_F(Threads, TheDefaultExitCodeIsTheQuitMessagesOne) {
    CWinThread* thread = Begin();
    ASSERT_NE(thread, nullptr);
    Ready();
    EXPECT_TRUE(PostThreadMessageA(thread->m_nThreadID, WM_PROBE_QUIT, 9, 0));
    EXPECT_EQ(ExitCode(thread), 9u);
    EXPECT_EQ(s.Events(), (std::vector<std::string>{"init", "run", "exit"}));
    delete thread;
}

TEST_F(Threads, AFailedInitInstanceSkipsRunButNotExitInstance) {
    s.failInit = true;
    s.exitBonus = 3;
    CWinThread* thread = Begin();
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(ExitCode(thread), 3u);
    EXPECT_EQ(s.Events(), (std::vector<std::string>{"init", "exit"}));
    delete thread;
}

TEST_F(Threads, AnAutoDeletingThreadDeletesItsObjectAfterExitInstance) {
    s.failInit = true;
    CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CProbeThread));
    ASSERT_NE(thread, nullptr);
    auto deleted = s.deleted.get_future();
    ASSERT_EQ(deleted.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(s.Events(), (std::vector<std::string>{"init", "exit", "deleted"}));
}

TEST_F(Threads, AfxBeginThreadRefusesWhatItCannotRun) {
    struct Case {
        const char* what;
        CRuntimeClass* cls;
        int priority;
        DWORD error;
    } cases[] = {
        {"not a thread class", RUNTIME_CLASS(CFrameWnd), THREAD_PRIORITY_NORMAL,
         ERROR_INVALID_PARAMETER},
        {"not creatable", RUNTIME_CLASS(CWinThread), THREAD_PRIORITY_NORMAL,
         ERROR_INVALID_PARAMETER},
        {"no class", nullptr, THREAD_PRIORITY_NORMAL, ERROR_INVALID_PARAMETER},
        {"another priority", RUNTIME_CLASS(CProbeThread), THREAD_PRIORITY_ABOVE_NORMAL,
         ERROR_NOT_SUPPORTED},
    };
    for (const Case& c : cases) {
        SetLastError(qw::test::kSentinel);
        EXPECT_EQ(AfxBeginThread(c.cls, c.priority), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    EXPECT_TRUE(s.Events().empty());
    // Only the priority is the stand-in's refusal, and platform.log names it.
    EXPECT_EQ(qw::test::LogTexts(machine.ReadFile("platform.log")),
              std::vector<std::string>{"unsupported AfxBeginThread: thread priority 1"});
}

}  // namespace
