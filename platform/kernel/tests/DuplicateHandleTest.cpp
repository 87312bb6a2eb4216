/*
 * Checks DuplicateHandle, first between handles of the test process itself and then for a section
 * held by a helper process. In the second test the helper writes its handle value and process id
 * to a file and signals an event; the test reads both numbers, copies the handle across and looks
 * at the memory through the copy. A second event lets the helper end, after which the copy must
 * still map the same text. Where a call should fail, a sentinel is put in the last error first, so
 * the code found afterwards must come from that call.
 */
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <handleapi.h>
#include <memoryapi.h>
#include <processthreadsapi.h>
#include <synchapi.h>
#include <winerror.h>

#include <cstring>
#include <sstream>

#include "kernel/tests/ProcessTestSupport.h"
#include "testsupport/LastError.h"

namespace qw {
namespace {
namespace fs = std::filesystem;

TEST(DuplicateHandle, WithinTheProcess) {
    test::TestMachine tm;
    HANDLE e = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE copy = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), e, GetCurrentProcess(), &copy, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    EXPECT_NE(copy, e);
    // Both handles name one event, so setting it through the original must release a wait on the
    // copy.
    SetEvent(e);
    EXPECT_EQ(WaitForSingleObject(copy, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    // DUPLICATE_CLOSE_SOURCE closes copy as part of the call, and without DUPLICATE_SAME_ACCESS
    // the new handle gets just SYNCHRONIZE. That right allows waiting but not ResetEvent, which
    // needs EVENT_MODIFY_STATE.
    HANDLE waitOnly = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), copy, GetCurrentProcess(), &waitOnly,
                                SYNCHRONIZE, FALSE, DUPLICATE_CLOSE_SOURCE));
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(CloseHandle(copy));  // closed by the duplication
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(ResetEvent(waitOnly));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

    // GetCurrentProcess gives a pseudo handle; duplicating it makes a real one, which has to be
    // closed like the others.
    HANDLE self = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(),
                                &self, 0, FALSE, DUPLICATE_SAME_ACCESS));
    EXPECT_NE(self, GetCurrentProcess());
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(self, &code));  // this process, still running
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    SetLastError(qw::test::kSentinel);
    HANDLE none = nullptr;
    EXPECT_FALSE(DuplicateHandle(GetCurrentProcess(), HANDLE(0x4444), GetCurrentProcess(), &none, 0,
                                 FALSE, DUPLICATE_SAME_ACCESS));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // copy is not in this list because the duplication has already closed it.
    for (HANDLE h : {e, waitOnly, self}) CloseHandle(h);
}

TEST(DuplicateHandle, ASectionOutOfAnotherProcess) {
    test::TestMachine tm;
    fs::create_directories(tm.DriveC() / "Work");
    // Both rounds use the same event names and the same file, so a round has to end its helper and
    // remove the file before the next one starts.
    for (const char* name : {"", "qw-shared-block"}) {
        SCOPED_TRACE(name);
        test::NamedEvent ready("qw-ready"), done("qw-done");
        test::Started owner;
        ASSERT_TRUE(owner.Start("QwPartner.exe",
                                std::string("share \"from the owner\" qw-ready qw-done ") + name,
                                "C:\\Work"));
        // The file is read right after this wait, so the helper has to finish writing it before it
        // signals.
        ASSERT_EQ(WaitForSingleObject(ready.get(), INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
        unsigned value = 0, pid = 0;
        // The value means something only in the owner's handle table. If the file cannot be read,
        // both numbers stay 0 and the process id check stops the test.
        std::istringstream(test::ReadText(tm.DriveC() / "Work" / "handle.txt")) >> value >> pid;
        ASSERT_EQ(pid, owner.info.dwProcessId);

        // What the profile manager does with the handle value and process id it is sent.
        HANDLE process = OpenProcess(PROCESS_DUP_HANDLE, FALSE, pid);
        ASSERT_TRUE(process);
        HANDLE section = nullptr;
        SetLastError(qw::test::kSentinel);
        ASSERT_TRUE(DuplicateHandle(process, HANDLE(value), GetCurrentProcess(), &section, 0, FALSE,
                                    DUPLICATE_SAME_ACCESS))
            << GetLastError();
        char* view = static_cast<char*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        ASSERT_TRUE(view);
        EXPECT_STREQ(view, "from the owner");
        UnmapViewOfFile(view);

        // With no option flags the requested access counts, so this copy has fewer rights than the
        // handle it was made from.
        HANDLE readOnly = nullptr;
        ASSERT_TRUE(DuplicateHandle(process, HANDLE(value), GetCurrentProcess(), &readOnly,
                                    FILE_MAP_READ, FALSE, 0));
        SetLastError(qw::test::kSentinel);
        EXPECT_FALSE(MapViewOfFile(readOnly, FILE_MAP_WRITE, 0, 0, 0));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

        // The other process's own pseudo handle names that process.
        HANDLE itself = nullptr;
        ASSERT_TRUE(DuplicateHandle(process, GetCurrentProcess(), GetCurrentProcess(), &itself, 0,
                                    FALSE, DUPLICATE_SAME_ACCESS));
        // The owner is still held back by qw-done, so its process handle is not signalled yet. The
        // same handle is waited on again after Finish.
        EXPECT_EQ(WaitForSingleObject(itself, 0), static_cast<DWORD>(WAIT_TIMEOUT));

        HANDLE noDup = OpenProcess(SYNCHRONIZE, FALSE, pid);
        struct Case {
            const char* what;
            HANDLE source;
            HANDLE handle;
            HANDLE target;
            DWORD error;
        };
        // The first two rows change one thing each from the call that worked: the handle value, or
        // the rights on the source process. The third turns the direction round: copying out of
        // another process is supported, copying into one is not. The last passes a section where a
        // process handle belongs.
        const Case cases[] = {
            {"not open there", process, HANDLE(value + 4000), GetCurrentProcess(),
             ERROR_INVALID_HANDLE},
            {"no PROCESS_DUP_HANDLE", noDup, HANDLE(value), GetCurrentProcess(),
             ERROR_ACCESS_DENIED},
            {"into another process", GetCurrentProcess(), section, process, ERROR_NOT_SUPPORTED},
            {"not a process", section, HANDLE(value), GetCurrentProcess(), ERROR_INVALID_HANDLE},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            HANDLE out = nullptr;
            SetLastError(qw::test::kSentinel);
            EXPECT_FALSE(DuplicateHandle(c.source, c.handle, c.target, &out, 0, FALSE,
                                         DUPLICATE_SAME_ACCESS));
            EXPECT_EQ(GetLastError(), c.error);
        }
        // All checks that need the owner alive have to come before this, since it may end as soon
        // as the event is set.
        SetEvent(done.get());
        EXPECT_EQ(owner.Finish(), 0u);
        EXPECT_EQ(WaitForSingleObject(itself, 0), static_cast<DWORD>(WAIT_OBJECT_0));  // it ended
        // The owner has closed its handle and ended; the copy still holds the memory.
        view = static_cast<char*>(MapViewOfFile(section, FILE_MAP_READ, 0, 0, 0));
        ASSERT_TRUE(view);
        EXPECT_STREQ(view, "from the owner");
        UnmapViewOfFile(view);
        for (HANDLE h : {process, section, readOnly, itself, noDup}) CloseHandle(h);
        // With the last view and handle gone, the named section must leave no files behind.
        EXPECT_TRUE(test::NamedObjectFiles(tm, "qw-shared-block").empty());
        fs::remove(tm.DriveC() / "Work" / "handle.txt");
    }
}

}  // namespace
}  // namespace qw
