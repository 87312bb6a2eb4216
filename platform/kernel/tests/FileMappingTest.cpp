/*
 * Checks sections made by CreateFileMappingA and the views mapped from them, within one process
 * and between processes. The first tests cover sharing, copy-on-write and the errors for bad
 * arguments; the later ones cover names: telling a new section from an existing one, reading what
 * another process wrote, and what remains when a holder is killed. The cross-process tests use a
 * helper program and two named events, one that says its section is ready and one that lets it
 * end. Files that stand for a name must be gone once its last holder has let go.
 */
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <handleapi.h>
#include <memoryapi.h>
#include <signal.h>
#include <synchapi.h>
#include <winerror.h>

#include <cstdio>
#include <cstring>

#include "kernel/tests/ProcessTestSupport.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/LastError.h"

namespace qw {
namespace {

// INVALID_HANDLE_VALUE asks for a section backed by no file of the caller's. The high half of the
// size is fixed at 0, so size is the whole length in bytes.
HANDLE Section(DWORD size, const char* name = nullptr, DWORD protect = PAGE_READWRITE) {
    return CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, protect, 0, size, name);
}

TEST(FileMappings, ViewsShareTheSectionAndOutliveItsHandle) {
    test::TestMachine tm;
    HANDLE section = Section(0x20000);
    ASSERT_TRUE(section);
    char* a = static_cast<char*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    // View offsets have to be multiples of 0x10000. The section is 0x20000 bytes long, so this
    // view starts at its second half, and b[0] is the same byte as a[0x10000].
    char* b = static_cast<char*>(MapViewOfFile(section, FILE_MAP_WRITE, 0, 0x10000, 16));
    const char* copy = static_cast<const char*>(MapViewOfFile(section, FILE_MAP_READ, 0, 0, 0));
    ASSERT_TRUE(a && b && copy);
    EXPECT_EQ(a[0x10000], 0);  // a new section is zero-filled
    std::strcpy(b, "shared");
    EXPECT_STREQ(a + 0x10000, "shared");
    EXPECT_TRUE(CloseHandle(section));
    // The views keep the section alive without its handle, and a write through one still shows in
    // another.
    std::strcpy(a, "still mapped");
    EXPECT_STREQ(copy, "still mapped");
    char* private_ = static_cast<char*>(MapViewOfFile(section, FILE_MAP_COPY, 0, 0, 0));
    EXPECT_FALSE(private_);                 // the handle is closed
    EXPECT_TRUE(UnmapViewOfFile(a + 100));  // any address inside the view
    EXPECT_TRUE(UnmapViewOfFile(b));
    EXPECT_TRUE(UnmapViewOfFile(copy));
    SetLastError(qw::test::kSentinel);
    // The view went with the first unmap, so the address no longer belongs to any.
    EXPECT_FALSE(UnmapViewOfFile(copy));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
}

TEST(FileMappings, CopyOnWriteViewsKeepTheirChanges) {
    test::TestMachine tm;
    HANDLE section = Section(4096);
    char* shared = static_cast<char*>(MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, 0));
    char* mine = static_cast<char*>(MapViewOfFile(section, FILE_MAP_COPY, 0, 0, 0));
    ASSERT_TRUE(shared && mine);
    // Writing to a FILE_MAP_COPY view changes a private copy of the page, so the shared view keeps
    // its zero.
    std::strcpy(mine, "private");
    EXPECT_EQ(shared[0], 0);
    UnmapViewOfFile(shared);
    UnmapViewOfFile(mine);
    CloseHandle(section);
}

TEST(FileMappings, FailAsWindows) {
    test::TestMachine tm;
    HANDLE readOnly = Section(4096, nullptr, PAGE_READONLY);
    HANDLE readWrite = Section(4096, "qw-map-rights");
    HANDLE readHandle = nullptr;
    DuplicateHandle(GetCurrentProcess(), readWrite, GetCurrentProcess(), &readHandle, FILE_MAP_READ,
                    FALSE, 0);
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(readOnly && readWrite && readHandle && event);
    struct Case {
        const char* what;
        HANDLE section;
        DWORD access;
        DWORD offset;
        SIZE_T size;
        DWORD error;
    };
    // Both sections are 4096 bytes long. An offset of 4096 is no multiple of 0x10000, and that is
    // the error reported; 0x10000 is aligned but past the end; a size of 4097 goes one byte too
    // far.
    const Case views[] = {
        {"write a read-only section", readOnly, FILE_MAP_WRITE, 0, 0, ERROR_ACCESS_DENIED},
        {"write through a read handle", readHandle, FILE_MAP_WRITE, 0, 0, ERROR_ACCESS_DENIED},
        {"offset off the granularity", readWrite, FILE_MAP_READ, 4096, 0, ERROR_MAPPED_ALIGNMENT},
        {"offset beyond the end", readWrite, FILE_MAP_READ, 0x10000, 0, ERROR_ACCESS_DENIED},
        {"size beyond the end", readWrite, FILE_MAP_READ, 0, 4097, ERROR_ACCESS_DENIED},
        {"not a section", event, FILE_MAP_READ, 0, 0, ERROR_INVALID_HANDLE},
    };
    for (const Case& c : views) {
        SCOPED_TRACE(c.what);
        SetLastError(qw::test::kSentinel);
        EXPECT_FALSE(MapViewOfFile(c.section, c.access, 0, c.offset, c.size));
        EXPECT_EQ(GetLastError(), c.error);
    }
    // The same handle that was refused for writing maps for reading, so the refusal came from the
    // access asked for.
    const void* view = MapViewOfFile(readHandle, FILE_MAP_READ, 0, 0, 0);
    EXPECT_TRUE(view);
    UnmapViewOfFile(view);

    struct Creation {
        const char* what;
        HANDLE file;
        DWORD protect;
        DWORD size;
        const char* name;
        DWORD error;
    };
    const Creation creations[] = {
        {"no size", INVALID_HANDLE_VALUE, PAGE_READWRITE, 0, nullptr, ERROR_INVALID_PARAMETER},
        {"no protection", INVALID_HANDLE_VALUE, 0, 4096, nullptr, ERROR_INVALID_PARAMETER},
        {"image of no file", INVALID_HANDLE_VALUE, PAGE_READONLY | SEC_IMAGE, 4096, nullptr,
         ERROR_INVALID_PARAMETER},
        {"no such file handle", HANDLE(0x4444), PAGE_READWRITE, 4096, nullptr,
         ERROR_INVALID_HANDLE},
        {"name of an event", INVALID_HANDLE_VALUE, PAGE_READWRITE, 4096, "qw-map-event",
         ERROR_INVALID_HANDLE},
    };
    // The last row needs this event to exist before the loop runs, so that its name is already
    // taken by another kind of object.
    HANDLE named = CreateEventA(nullptr, TRUE, FALSE, "qw-map-event");
    for (const Creation& c : creations) {
        SCOPED_TRACE(c.what);
        SetLastError(qw::test::kSentinel);
        EXPECT_FALSE(CreateFileMappingA(c.file, nullptr, c.protect, 0, c.size, c.name));
        EXPECT_EQ(GetLastError(), c.error);
    }
    for (HANDLE h : {readOnly, readWrite, readHandle, event, named}) CloseHandle(h);
}

TEST(FileMappings, TheFirstFreeIndexOfANameAsTheProductSearchesIt) {
    test::TestMachine tm;
    // What AQWMain does for its notification block: the first index it can create.
    auto create = [](int index, DWORD* error) {
        char name[64];
        std::snprintf(name, sizeof name, "VPMCoreFileMapping%d", index);
        // The handle is valid whether the section was created or only opened, so the last error
        // has to tell them apart: 0 for a new one, ERROR_ALREADY_EXISTS for one that was there.
        // Index 0 gives first the one and then the other.
        SetLastError(qw::test::kSentinel);
        HANDLE h = Section(144, name);
        *error = GetLastError();
        return h;
    };
    DWORD error = 0;
    HANDLE first = create(0, &error);
    ASSERT_TRUE(first);
    EXPECT_EQ(error, 0u);
    HANDLE again = create(0, &error);
    ASSERT_TRUE(again);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    char* a = static_cast<char*>(MapViewOfFile(first, FILE_MAP_WRITE, 0, 0, 144));
    const char* b = static_cast<const char*>(MapViewOfFile(again, FILE_MAP_READ, 0, 0, 0));
    ASSERT_TRUE(a && b);
    std::strcpy(a, "block");
    EXPECT_STREQ(b, "block");
    CloseHandle(again);
    // first still holds index 0, so a search would go on to index 1, which is free.
    HANDLE next = create(1, &error);
    EXPECT_EQ(error, 0u);
    UnmapViewOfFile(a);
    UnmapViewOfFile(b);
    CloseHandle(first);
    CloseHandle(next);
    EXPECT_TRUE(test::NamedObjectFiles(tm).empty());
}

TEST(FileMappings, ANamedSectionWrittenByOneProcessIsReadByAnother) {
    test::TestMachine tm;
    test::NamedEvent ready("qw-ready"), done("qw-done");
    test::Started writer;
    // The reader below opens the section by name, so the writer has to have its text in place
    // before it signals qw-ready and must keep the section until qw-done is set.
    ASSERT_TRUE(
        writer.Start("QwPartner.exe", "write qw-block \"notification 4\" qw-ready qw-done"));
    ASSERT_EQ(WaitForSingleObject(ready.get(), INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    auto reader = test::Run("QwPartner.exe", {"read", "qw-block"});
    EXPECT_EQ(reader.exitCode, 0);
    EXPECT_EQ(reader.out, "notification 4");
    SetEvent(done.get());
    EXPECT_EQ(writer.Finish(), 0u);
    EXPECT_TRUE(test::NamedObjectFiles(tm, "qw-block").empty());
}

TEST(FileMappings, AKilledHolderLeavesNothingBehind) {
    test::TestMachine tm;
    test::NamedEvent ready("qw-ready"), done("qw-done");
    test::Started writer;
    ASSERT_TRUE(writer.Start("QwPartner.exe", "write qw-block old qw-ready qw-done"));
    ASSERT_EQ(WaitForSingleObject(ready.get(), INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    SetLastError(qw::test::kSentinel);
    // Opened before the kill, so that the section has a second holder when the writer dies.
    HANDLE mine = Section(4096, "qw-block");
    ASSERT_TRUE(mine);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // SIGKILL cannot be caught, so the writer gets no chance to clean up after itself.
    kill(static_cast<pid_t>(writer.info.dwProcessId), SIGKILL);
    // Waits for the writer to be gone; its exit code is ignored because it was killed.
    writer.Finish();
    // This process still holds the section: its contents stay.
    const char* view = static_cast<const char*>(MapViewOfFile(mine, FILE_MAP_READ, 0, 0, 0));
    ASSERT_TRUE(view);
    EXPECT_STREQ(view, "old");
    UnmapViewOfFile(view);
    // This process is now the last holder, so closing its handle has to remove the files, the dead
    // writer's share included.
    CloseHandle(mine);
    EXPECT_TRUE(test::NamedObjectFiles(tm, "qw-block").empty());

    // Killed while it was the only holder: its files stay until the name is used again,
    // which then makes a new, empty section.
    ResetEvent(ready.get());
    // Without the reset above, a signal left by the first writer could end the wait below before
    // the second writer has made its section.
    test::Started second;
    ASSERT_TRUE(second.Start("QwPartner.exe", "write qw-block older qw-ready qw-done"));
    ASSERT_EQ(WaitForSingleObject(ready.get(), INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    kill(static_cast<pid_t>(second.info.dwProcessId), SIGKILL);
    second.Finish();
    SetLastError(qw::test::kSentinel);
    // No live process holds the name now, so the leftover files must not count as an existing
    // section: the error is 0, not ERROR_ALREADY_EXISTS.
    HANDLE fresh = Section(4096, "qw-block");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(GetLastError(), 0u);
    view = static_cast<const char*>(MapViewOfFile(fresh, FILE_MAP_READ, 0, 0, 0));
    // A zero first byte shows that the killed writer's "older" was not taken over.
    EXPECT_EQ(view[0], 0);
    UnmapViewOfFile(view);
    CloseHandle(fresh);
    EXPECT_TRUE(test::NamedObjectFiles(tm, "qw-block").empty());
}

}  // namespace
}  // namespace qw
