/*
 * Checks events, waits, threads and critical sections, both in normal use and in the errors
 * Windows reports for wrong handles, names and rights. Most checks wait with a timeout of 0, which
 * reads an object's state without blocking; infinite waits are kept for threads that are about to
 * end. Small thread functions hand their results back through the exit code or through memory of
 * the test that started them, so a test waits for its thread before it reads the result. Named
 * events are also checked for leftover files once their handles are closed.
 */
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <handleapi.h>
#include <memoryapi.h>
#include <processthreadsapi.h>
#include <synchapi.h>
#include <winerror.h>

#include "kernel/tests/ProcessTestSupport.h"
#include "testsupport/LastError.h"

namespace qw {
namespace {

// Typed as DWORD so that they compare with wait results without a cast.
constexpr DWORD kObject0 = WAIT_OBJECT_0;
constexpr DWORD kTimeout = WAIT_TIMEOUT;

TEST(Events, ManualAndAutoReset) {
    test::TestMachine tm;
    struct Case {
        const char* what;
        BOOL manual;
        BOOL initial;
        const char* name;
    };
    for (const Case& c : {Case{"unnamed", FALSE, FALSE, nullptr}, Case{"named", FALSE, FALSE, "e1"},
                          Case{"unnamed", TRUE, FALSE, nullptr}, Case{"named", TRUE, FALSE, "e2"},
                          Case{"unnamed", TRUE, TRUE, nullptr}, Case{"named", FALSE, TRUE, "e3"}}) {
        SCOPED_TRACE(std::string(c.what) + (c.manual ? " manual" : " auto") +
                     (c.initial ? " set" : ""));
        SetLastError(qw::test::kSentinel);
        HANDLE e = CreateEventA(nullptr, c.manual, c.initial, c.name);
        ASSERT_TRUE(e);
        EXPECT_EQ(GetLastError(), 0u);  // Windows clears it for a new event
        // On an auto-reset event a successful wait also clears the signal, so this takes the
        // initial one of "e3". The manual event that starts set stays set.
        EXPECT_EQ(WaitForSingleObject(e, 0), c.initial ? kObject0 : kTimeout);
        // Setting twice leaves one signal: an auto-reset event releases one wait.
        EXPECT_TRUE(SetEvent(e));
        EXPECT_TRUE(SetEvent(e));
        EXPECT_EQ(WaitForSingleObject(e, 0), kObject0);
        // The first wait used up the single signal of an auto-reset event; a manual one stays set
        // until ResetEvent.
        EXPECT_EQ(WaitForSingleObject(e, 0), c.manual ? kObject0 : kTimeout);
        EXPECT_TRUE(SetEvent(e));
        EXPECT_TRUE(ResetEvent(e));
        EXPECT_EQ(WaitForSingleObject(e, 0), kTimeout);
        EXPECT_TRUE(CloseHandle(e));
    }
    EXPECT_TRUE(test::NamedObjectFiles(tm).empty());
}

// The exit code carries the outcome: 1 if the wait was satisfied, 0 otherwise. raw points to the
// creator's HANDLE variable, which has to stay in scope until this thread has read it.
DWORD WINAPI WaitAndCount(LPVOID raw) {
    HANDLE e = *static_cast<HANDLE*>(raw);
    return WaitForSingleObject(e, INFINITE) == WAIT_OBJECT_0 ? 1 : 0;
}

TEST(Events, AnotherThreadIsReleasedBySetEvent) {
    test::TestMachine tm;
    HANDLE e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, WaitAndCount, &e, 0, &id);
    ASSERT_TRUE(thread);
    // The event is not set, so the thread cannot have ended, whether or not it has reached its
    // wait. SetEvent may even come first: the signal then stays until the thread waits, so no
    // further ordering is needed.
    EXPECT_EQ(WaitForSingleObject(thread, 0), kTimeout);
    EXPECT_TRUE(SetEvent(e));
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), kObject0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 1u);
    EXPECT_EQ(WaitForSingleObject(e, 0), kTimeout);  // the thread's wait took the signal
    CloseHandle(thread);
    CloseHandle(e);
}

TEST(Events, NamedEventsAreSharedByName) {
    test::TestMachine tm;
    HANDLE a = CreateEventA(nullptr, TRUE, FALSE, "Global\\qw-shared");
    ASSERT_TRUE(a);
    SetLastError(qw::test::kSentinel);
    // "Global\qw-shared", "Local\qw-shared" and the bare name all reach one event. This call asks
    // for an auto-reset event that starts set, but for an existing name both flags are ignored, so
    // the wait on a still times out.
    HANDLE b = CreateEventA(nullptr, FALSE, TRUE, "qw-shared");  // flags of the existing one
    ASSERT_TRUE(b);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(WaitForSingleObject(a, 0), kTimeout);
    HANDLE c = CreateEventA(nullptr, TRUE, FALSE, "Local\\qw-shared");
    ASSERT_TRUE(c);
    EXPECT_TRUE(SetEvent(c));
    // The signal given through c arrives through b.
    EXPECT_EQ(WaitForSingleObject(b, 0), kObject0);
    EXPECT_EQ(WaitForSingleObject(b, 0), kObject0);                  // still manual reset
    HANDLE other = CreateEventA(nullptr, TRUE, FALSE, "QW-SHARED");  // names keep their case
    SetLastError(qw::test::kSentinel);
    EXPECT_EQ(WaitForSingleObject(other, 0), kTimeout);
    for (HANDLE h : {a, b, c, other}) CloseHandle(h);
    EXPECT_TRUE(test::NamedObjectFiles(tm).empty());
    // The name is free again once nobody holds it: a new event with its own state.
    HANDLE fresh = CreateEventA(nullptr, TRUE, FALSE, "qw-shared");
    // An error of 0 means created, not opened. The old event was left set, so the timeout below
    // shows that its state was not carried over.
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(WaitForSingleObject(fresh, 0), kTimeout);
    CloseHandle(fresh);
}

TEST(Events, FailAsWindows) {
    test::TestMachine tm;
    // Takes the name first, so that creating an event under it meets an object of another kind.
    HANDLE section = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096,
                                        "qw-section-name");
    ASSERT_TRUE(section);
    HANDLE waitOnly = CreateEventA(nullptr, TRUE, FALSE, "qw-rights");
    HANDLE setOnly = nullptr, syncOnly = nullptr;
    // waitOnly itself has full access from CreateEventA. The two copies get one right each:
    // setOnly may change the state but not wait, syncOnly may wait but not change the state.
    DuplicateHandle(GetCurrentProcess(), waitOnly, GetCurrentProcess(), &setOnly,
                    EVENT_MODIFY_STATE, FALSE, 0);
    DuplicateHandle(GetCurrentProcess(), waitOnly, GetCurrentProcess(), &syncOnly, SYNCHRONIZE,
                    FALSE, 0);
    ASSERT_TRUE(setOnly && syncOnly);
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    struct Case {
        const char* what;
        HANDLE result;
        DWORD error;
    };
    // Makes the call and saves its last error at once. The calls run while the table below is
    // being built, so by the time the loop checks them the thread's last error belongs to a later
    // call.
    auto attempt = [](auto call) {
        SetLastError(qw::test::kSentinel);
        HANDLE h = call();
        return Case{"", h, GetLastError()};
    };
    struct Expected {
        const char* what;
        Case got;
        DWORD error;
    };
    // A backslash is accepted after a prefix such as "Global\" but not elsewhere, so "a\b" fails
    // as a path. Inheritable handles are refused as not supported.
    const Expected cases[] = {
        {"name of a section",
         attempt([] { return CreateEventA(nullptr, TRUE, FALSE, "qw-section-name"); }),
         ERROR_INVALID_HANDLE},
        {"backslash", attempt([] { return CreateEventA(nullptr, TRUE, FALSE, "a\\b"); }),
         ERROR_PATH_NOT_FOUND},
        {"inheritable", attempt([&] { return CreateEventA(&inheritable, TRUE, FALSE, nullptr); }),
         ERROR_NOT_SUPPORTED},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.got.result);
        EXPECT_EQ(c.got.error, c.error);
    }
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(SetEvent(syncOnly));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    SetLastError(qw::test::kSentinel);
    EXPECT_EQ(WaitForSingleObject(setOnly, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    SetLastError(qw::test::kSentinel);
    // The handle is open and valid, but it names a section; the wrong kind of object gives the
    // same error as a closed handle.
    EXPECT_FALSE(SetEvent(section));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    for (HANDLE h : {section, waitOnly, setOnly, syncOnly}) CloseHandle(h);
}

TEST(Waits, FailAsWindows) {
    test::TestMachine tm;
    HANDLE section =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
    // Created set, so a wait would succeed at once if the handle still worked after being closed.
    HANDLE stale = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    CloseHandle(stale);
    struct Case {
        const char* what;
        HANDLE handle;
        DWORD error;
    };
    const Case cases[] = {
        {"closed handle", stale, ERROR_INVALID_HANDLE},
        {"not waitable", section, ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(qw::test::kSentinel);
        EXPECT_EQ(WaitForSingleObject(c.handle, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // This process and this thread have not ended.
    EXPECT_EQ(WaitForSingleObject(GetCurrentProcess(), 0), kTimeout);
    // The timeout has to be 0 here: a thread that waits for its own end without limit never
    // returns.
    EXPECT_EQ(WaitForSingleObject(GetCurrentThread(), 0), kTimeout);
    CloseHandle(section);
}

DWORD WINAPI ReportId(LPVOID out) {
    *static_cast<DWORD*>(out) = GetCurrentThreadId();
    return 77;
}

DWORD WINAPI ReturnFive(LPVOID) {
    return 5;
}

DWORD WINAPI SetFlag(LPVOID flag) {
    *static_cast<volatile LONG*>(flag) = 1;
    return 0;
}

TEST(Threads, CreateThreadWithIdsExitCodesAndSuspendedStart) {
    test::TestMachine tm;
    DWORD seen = 0, id = 0;
    HANDLE t = CreateThread(nullptr, 0, ReportId, &seen, 0, &id);
    ASSERT_TRUE(t);
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), kObject0);
    // seen is read only after the wait, when the thread has surely written it.
    EXPECT_EQ(seen, id);
    EXPECT_NE(id, GetCurrentThreadId());
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, 77u);
    CloseHandle(t);

    // The thread id pointer may be null when the caller does not want the id.
    t = CreateThread(nullptr, 64 * 1024, ReturnFive, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION,
                     nullptr);
    ASSERT_TRUE(t);
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), kObject0);
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, 5u);
    CloseHandle(t);

    volatile LONG flag = 0;
    t = CreateThread(nullptr, 0, SetFlag, const_cast<LONG*>(&flag), CREATE_SUSPENDED, &id);
    ASSERT_TRUE(t);
    // A thread created suspended runs none of its code until it is resumed, so it is still active
    // and the flag is untouched.
    EXPECT_EQ(WaitForSingleObject(t, 0), kTimeout);
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(flag, 0);
    // ResumeThread returns the suspend count from before the call: 1 here, which lets the thread
    // run.
    EXPECT_EQ(ResumeThread(t), 1u);
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), kObject0);
    EXPECT_EQ(flag, 1);
    // The thread has ended but its handle is open, so the call reports a count of 0 and not a
    // failure.
    EXPECT_EQ(ResumeThread(t), 0u);
    CloseHandle(t);

    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(GetExitCodeThread(GetCurrentThread(), &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
}

// counter is a plain long, protected by lock alone. The lock has to be initialized before the
// first thread starts and deleted after the last one has ended.
struct Shared {
    CRITICAL_SECTION lock;
    long counter = 0;
};

DWORD WINAPI CountUnderLock(LPVOID raw) {
    auto* shared = static_cast<Shared*>(raw);
    for (int i = 0; i < 10000; ++i) {
        EnterCriticalSection(&shared->lock);
        EnterCriticalSection(&shared->lock);  // a critical section is recursive
        // The read and the write are separate steps, so two threads inside at once could both
        // store the same number and lose a count.
        long seen = shared->counter;
        shared->counter = seen + 1;
        // Each enter needs its own leave: after this first one the thread still owns the section.
        LeaveCriticalSection(&shared->lock);
        LeaveCriticalSection(&shared->lock);
    }
    return 0;
}

TEST(CriticalSections, ExcludeOtherThreadsAndNestInTheirOwner) {
    test::TestMachine tm;
    Shared shared;
    InitializeCriticalSection(&shared.lock);
    HANDLE threads[4];
    for (HANDLE& t : threads) t = CreateThread(nullptr, 0, CountUnderLock, &shared, 0, nullptr);
    for (HANDLE t : threads) EXPECT_EQ(WaitForSingleObject(t, INFINITE), kObject0);
    // Four threads add 10000 each, and a lost update would leave less. All of them have ended, so
    // the counter is read without the lock.
    EXPECT_EQ(shared.counter, 40000);
    for (HANDLE t : threads) CloseHandle(t);
    DeleteCriticalSection(&shared.lock);
}

}  // namespace
}  // namespace qw
