/*
 * Runs the Win32 file calls against a machine whose C: drive is a folder on the host, and checks
 * both sides: the result and last error that the program sees, and the files left on the host. A
 * test lays out files with the fixture's host-side helpers, makes its calls with "C:\..." paths,
 * then looks at the host again. The last error is set to kSentinel before a call whose effect on
 * it matters, so an expected code proves that the call set it and an unchanged sentinel that it
 * did not. Tables of cases share one machine, so a row can depend on what earlier rows left
 * behind. The last test registers device handlers and reaches them through the same CreateFileA
 * and ReadFile.
 */
#include <fileapi.h>
#include <handleapi.h>
#include <sys/stat.h>
#include <winerror.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "kernel/FileDevices.h"
#include "kernel/Machine.h"
#include "kernel/tests/FileTestSupport.h"

namespace qw {
namespace {

namespace fs = std::filesystem;
using test::kSentinel;

// The helpers here go through Win32 handles, while the inherited Put, Read and Exists touch the
// host files directly. A test can therefore write one way and check the other, which a fault
// common to both directions of the API could not hide.
class File : public test::DriveC {
protected:
    // The default share mode lets others read only, so while such a handle is open a second open
    // for writing is refused. Close it first, or pass a wider share.
    static HANDLE Open(const std::string& path, DWORD access, DWORD disposition,
                       DWORD share = FILE_SHARE_READ, DWORD flags = FILE_ATTRIBUTE_NORMAL) {
        return CreateFileA(path.c_str(), access, share, nullptr, disposition, flags, HANDLE());
    }
    // Reads from the handle's current position, not from the start of the file. A failed read ends
    // the loop just as the end of the file does, so the caller gets the bytes gathered so far and
    // no sign of the error.
    static std::string ReadAll(HANDLE h) {
        std::string out;
        // Smaller than some of the contents, so that the position has to advance between calls:
        // ten bytes arrive as 7, then 3, then 0, which ends the loop.
        char buffer[7];
        DWORD n = 0;
        while (ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0) out.append(buffer, n);
        return out;
    }
    // A short write counts as a failure here even when WriteFile itself returns TRUE.
    static bool Write(HANDLE h, const std::string& text) {
        DWORD n = 0;
        return WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &n, nullptr) &&
               n == text.size();
    }
};

TEST_F(File, CreationDispositions) {
    struct Case {
        const char* name;
        bool exists;
        DWORD disposition;
        bool opens;
        DWORD error;          // the last error, also on success
        const char* content;  // afterwards; null: no file
    };
    // A successful open also sets the last error: ERROR_ALREADY_EXISTS when CREATE_ALWAYS or
    // OPEN_ALWAYS met a file, otherwise ERROR_SUCCESS, so the sentinel survives in no row. The
    // valid dispositions run from 1 to 5, so 0 and 6 lie just outside at either end. Rows that are
    // refused on an existing file expect "old", which shows that the refusal came before any
    // truncation.
    const Case cases[] = {
        {"CREATE_NEW on nothing", false, CREATE_NEW, true, ERROR_SUCCESS, ""},
        {"CREATE_NEW on a file", true, CREATE_NEW, false, ERROR_FILE_EXISTS, "old"},
        {"CREATE_ALWAYS on nothing", false, CREATE_ALWAYS, true, ERROR_SUCCESS, ""},
        {"CREATE_ALWAYS on a file", true, CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
        {"OPEN_EXISTING on nothing", false, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"OPEN_EXISTING on a file", true, OPEN_EXISTING, true, ERROR_SUCCESS, "old"},
        {"OPEN_ALWAYS on nothing", false, OPEN_ALWAYS, true, ERROR_SUCCESS, ""},
        {"OPEN_ALWAYS on a file", true, OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old"},
        {"TRUNCATE_EXISTING on nothing", false, TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND,
         nullptr},
        {"TRUNCATE_EXISTING on a file", true, TRUNCATE_EXISTING, true, ERROR_SUCCESS, ""},
        {"disposition 0", true, 0, false, ERROR_INVALID_PARAMETER, "old"},
        {"disposition 6", true, 6, false, ERROR_INVALID_PARAMETER, "old"},
    };
    for (const Case& c : cases) {
        // Removing a missing file is no error, so this is fine on the first round. Without it the
        // empty file left by "CREATE_NEW on nothing", or the one left by any later row, would turn
        // a following "on nothing" row into an "on a file" row.
        fs::remove(machine_.DriveC() / "WINDOWS/case.txt");
        if (c.exists) Put("WINDOWS/case.txt", "old");
        SetLastError(kSentinel);
        HANDLE h = Open("C:\\WINDOWS\\case.txt", GENERIC_READ | GENERIC_WRITE, c.disposition);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        if (h != INVALID_HANDLE_VALUE) {
            // The handle shares reading only, so leaving it open would get in the way of the next
            // row, which opens the same path for writing.
            EXPECT_TRUE(CloseHandle(h)) << c.name;
        }
        EXPECT_EQ(Exists("WINDOWS/case.txt"), c.content != nullptr) << c.name;
        if (c.content != nullptr) {
            EXPECT_EQ(Read("WINDOWS/case.txt"), c.content) << c.name;
        }
    }
}

TEST_F(File, OpenFailures) {
    Put("WINDOWS/win.ini", "x");
    fs::path readOnly = Put("WINDOWS/ro.txt", "keep");
    // All three write bits go, so no class of host user keeps the right to write. The program then
    // sees the file as read-only.
    fs::permissions(readOnly,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::path locked = Folder("Locked");
    // Needed by the row for C:\Locked\new.txt: the path is valid and the name is free, so only the
    // folder's permission can refuse the create.
    fs::permissions(locked, fs::perms::owner_write, fs::perm_options::remove);
    struct Case {
        const char* path;
        DWORD access;
        DWORD disposition;
        DWORD flags;
        DWORD error;
    };
    // The first three rows use OPEN_ALWAYS, which would create a missing file, so their errors
    // must come from the path itself: no such folder, a file used as a folder, a wildcard in the
    // name. CREATE_ALWAYS on ro.txt is refused although it asks for reading only, since it would
    // empty the file. TRUNCATE_EXISTING needs GENERIC_WRITE, so with GENERIC_READ alone it is a
    // bad parameter rather than a denied access.
    const Case cases[] = {
        {"C:\\NoFolder\\x.txt", GENERIC_READ, OPEN_ALWAYS, 0, ERROR_PATH_NOT_FOUND},
        {"C:\\WINDOWS\\win.ini\\x.txt", GENERIC_READ, OPEN_ALWAYS, 0, ERROR_PATH_NOT_FOUND},
        {"C:\\WINDOWS\\a?.txt", GENERIC_READ, OPEN_ALWAYS, 0, ERROR_INVALID_NAME},
        {"C:\\WINDOWS", GENERIC_READ, OPEN_EXISTING, 0, ERROR_ACCESS_DENIED},
        {"C:\\WINDOWS", GENERIC_WRITE, CREATE_ALWAYS, FILE_FLAG_BACKUP_SEMANTICS,
         ERROR_ACCESS_DENIED},
        {"C:\\WINDOWS\\ro.txt", GENERIC_WRITE, OPEN_EXISTING, 0, ERROR_ACCESS_DENIED},
        {"C:\\WINDOWS\\ro.txt", GENERIC_READ, CREATE_ALWAYS, 0, ERROR_ACCESS_DENIED},
        {"C:\\WINDOWS\\win.ini", GENERIC_READ, TRUNCATE_EXISTING, 0, ERROR_INVALID_PARAMETER},
        {"C:\\Locked\\new.txt", GENERIC_WRITE, CREATE_NEW, 0, ERROR_ACCESS_DENIED},
        {"\\\\.\\NoSuchDevice", GENERIC_READ, OPEN_EXISTING, 0, ERROR_FILE_NOT_FOUND},
        {"C:\\WINDOWS\\win.ini", GENERIC_READ, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
         ERROR_NOT_SUPPORTED},
    };
    for (const Case& c : cases) {
        SetLastError(kSentinel);
        EXPECT_EQ(Open(c.path, c.access, c.disposition, FILE_SHARE_READ, c.flags),
                  INVALID_HANDLE_VALUE)
            << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
    // The refused CREATE_ALWAYS must not have cut the file before it failed.
    EXPECT_EQ(Read("WINDOWS/ro.txt"), "keep");
    // A read-only file still opens for reading; a folder opens with backup semantics.
    HANDLE h = Open("C:\\WINDOWS\\ro.txt", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadAll(h), "keep");
    CloseHandle(h);
    h = Open("C:\\WINDOWS", GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ,
             FILE_FLAG_BACKUP_SEMANTICS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char byte;
    // Starts at a value other than zero, so that the check for 0 below proves that a failing
    // ReadFile clears the count.
    DWORD n = 7;
    SetLastError(kSentinel);
    EXPECT_FALSE(ReadFile(h, &byte, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
    EXPECT_EQ(n, 0u);
    CloseHandle(h);
}

TEST_F(File, ReadWriteAndSize) {
    HANDLE h = Open("C:\\WINDOWS\\Temp\\data.bin", GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(Write(h, "Hello, machine"));
    // Preset to 7 so that the zero below must have been written by GetFileSize. The 14 is the
    // length of "Hello, machine".
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(h, &high), 14u);
    EXPECT_EQ(high, 0u);
    // An OVERLAPPED offset on a synchronous handle reads and writes from there.
    OVERLAPPED at{};
    // "Hello, " takes seven bytes, so offset 7 is where "machine" starts, and seven bytes from
    // there reach the end at 14.
    at.Offset = 7;
    char buffer[8] = {};
    DWORD n = 0;
    EXPECT_TRUE(ReadFile(h, buffer, 7, &n, &at));
    EXPECT_EQ(std::string(buffer, n), "machine");
    // The same structure is passed again without a reset, so the test also relies on the calls
    // leaving its Offset at 7. The new text is as long as the old one, and the file stays at 14
    // bytes.
    EXPECT_TRUE(WriteFile(h, "drive_c", 7, &n, &at));
    EXPECT_EQ(n, 7u);
    EXPECT_TRUE(ReadFile(h, buffer, 7, &n, &at));
    EXPECT_EQ(std::string(buffer, n), "drive_c");
    // On completion InternalHigh holds the number of bytes moved, the same as n.
    EXPECT_EQ(at.InternalHigh, 7u);
    // Reading at the end succeeds with nothing.
    EXPECT_TRUE(ReadFile(h, buffer, 7, &n, nullptr));
    // The first write and the transfers at offset 7 all end at byte 14, so the handle's own
    // position is the end of the file here. Success with a count of 0 is what ends the loop in
    // ReadAll.
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(Read("WINDOWS/Temp/data.bin"), "Hello, drive_c");

    // From here h is used after its close on purpose. Open nothing between the close and these
    // calls: a new file could be given the same handle value, and the calls would then act on that
    // file.
    SetLastError(kSentinel);
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(kSentinel);
    EXPECT_FALSE(ReadFile(h, buffer, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(kSentinel);
    // INVALID_FILE_SIZE can also be the low half of a real size, so the return value alone does
    // not prove a failure and the last error has to be checked with it.
    EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(File, AccessRightsOfAHandle) {
    Put("WINDOWS/win.ini", "[windows]");
    HANDLE reader = Open("C:\\WINDOWS\\win.ini", GENERIC_READ, OPEN_EXISTING);
    DWORD n = 0;
    SetLastError(kSentinel);
    EXPECT_FALSE(WriteFile(reader, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // Must come before the next open: the reader shares reading only, so an open for writing would
    // end in a sharing violation.
    CloseHandle(reader);
    HANDLE writer = Open("C:\\WINDOWS\\win.ini", GENERIC_WRITE, OPEN_EXISTING);
    char c;
    SetLastError(kSentinel);
    EXPECT_FALSE(ReadFile(writer, &c, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(writer);
    // With FILE_APPEND_DATA alone the write goes to the end of the file although the handle has
    // just been opened. Written at position 0 instead, the two bytes would give "\r\nindows]".
    HANDLE appender = Open("C:\\WINDOWS\\win.ini", FILE_APPEND_DATA, OPEN_EXISTING);
    EXPECT_TRUE(Write(appender, "\r\n"));
    CloseHandle(appender);
    EXPECT_EQ(Read("WINDOWS/win.ini"), "[windows]\r\n");
}

TEST_F(File, SharingBetweenHandlesOfTheProcess) {
    Put("WINDOWS/Tasks/Low1.job", "job");
    const std::string path = "C:\\WINDOWS\\Tasks\\Low1.job";
    // Stays open until the CloseHandle(first) below, and each open, delete and move in between is
    // judged against its access and share mode.
    HANDLE first = Open(path, GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    HANDLE second = Open(path, GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ);
    EXPECT_NE(second, INVALID_HANDLE_VALUE);
    CloseHandle(second);
    struct Case {
        DWORD access;
        DWORD share;
    };
    // Writing is not shared by the first handle; the first reads, which this share refuses.
    for (Case c : {Case{GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE},
                   Case{GENERIC_READ, FILE_SHARE_WRITE}}) {
        SetLastError(kSentinel);
        EXPECT_EQ(Open(path, c.access, OPEN_EXISTING, c.share), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    }
    // An open for attributes only takes no part in sharing.
    HANDLE attributes = Open(path, 0, OPEN_EXISTING, 0);
    // A share mode of 0 would clash with the first handle's reading if this open were counted, so
    // its success shows that it is not.
    EXPECT_NE(attributes, INVALID_HANDLE_VALUE);
    CloseHandle(attributes);
    SetLastError(kSentinel);
    // The first handle did not give FILE_SHARE_DELETE, so the file can be neither deleted nor,
    // just below, moved away.
    EXPECT_FALSE(DeleteFileA(path.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    SetLastError(kSentinel);
    EXPECT_FALSE(MoveFileExA(path.c_str(), "C:\\WINDOWS\\Tasks\\Low2.job", 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(first);
    // The same call as above now succeeds, which shows that the open handle was the only obstacle.
    EXPECT_TRUE(DeleteFileA(path.c_str()));

    // FILE_FLAG_DELETE_ON_CLOSE removes the file with its last handle.
    HANDLE temporary = Open("C:\\WINDOWS\\Temp\\t.tmp", GENERIC_WRITE, CREATE_NEW,
                            FILE_SHARE_DELETE, FILE_FLAG_DELETE_ON_CLOSE);
    ASSERT_NE(temporary, INVALID_HANDLE_VALUE);
    // The file has to be there while the handle is open. Without this check, a file that was never
    // created would pass the last one.
    EXPECT_TRUE(Exists("WINDOWS/Temp/t.tmp"));
    CloseHandle(temporary);
    EXPECT_FALSE(Exists("WINDOWS/Temp/t.tmp"));
}

TEST_F(File, CyrillicNameRoundTrip) {
    // The literals in this source are UTF-8, while the A functions take the program's code page,
    // so each name and text with Cyrillic letters goes through Ansi first.
    const std::string path = Ansi("C:\\Documents and Settings\\User\\Отчёт о батарее.txt");
    HANDLE h = Open(path, GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(Write(h, Ansi("заряд 78 %")));
    CloseHandle(h);
    // On the host the name is UTF-8; the content is the program's own bytes.
    EXPECT_EQ(Read("Documents and Settings/User/Отчёт о батарее.txt"), Ansi("заряд 78 %"));
    // The path is spelled differently from the one that created the file: a small drive letter,
    // the short alias of the first folder, and other letter case throughout. The lookup has to
    // fold the case of Cyrillic letters, not just of ASCII.
    h = Open(Ansi("c:\\DOCUME~1\\user\\ОТЧЁТ О БАТАРЕЕ.TXT"), GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadAll(h), Ansi("заряд 78 %"));
    CloseHandle(h);
    WIN32_FIND_DATAA found{};
    h = FindFirstFileA(path.c_str(), &found);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The alias drops the spaces, takes capitals and keeps six letters: "Отчёт о батарее" becomes
    // ОТЧЁТОБАТАРЕЕ, then ОТЧЁТО, then ОТЧЁТО~1 with the extension TXT.
    EXPECT_EQ(std::string(found.cAlternateFileName), Ansi("ОТЧЁТО~1.TXT"));
    FindClose(h);
}

TEST_F(File, AttributesDeleteAndDirectories) {
    Put("WINDOWS/win.ini");
    fs::path readOnly = Put("WINDOWS/ro.txt");
    // Taking away the owner's write bit alone is enough for FILE_ATTRIBUTE_READONLY to appear
    // below.
    fs::permissions(readOnly, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_EQ(GetFileAttributesA("C:\\WINDOWS"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributesA("C:\\"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributesA("c:\\windows\\WIN.INI"),
              static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(GetFileAttributesA("C:\\WINDOWS\\ro.txt"),
              static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY));

    struct Case {
        const char* what;
        // Both lambdas capture nothing, so they convert to this plain function pointer and one
        // table can drive two API calls.
        BOOL (*call)(const char*);
        const char* path;
        BOOL result;
        DWORD error;
    };
    auto del = [](const char* p) { return DeleteFileA(p); };
    auto rmdir = [](const char* p) { return RemoveDirectoryA(p); };
    Folder("WINDOWS/New");
    // The rows run in order on one drive. A successful call leaves the last error alone, hence
    // kSentinel in the TRUE rows. A missing last part of the path gives ERROR_FILE_NOT_FOUND, even
    // for a folder, and a missing parent gives ERROR_PATH_NOT_FOUND. WIN.INI and NEW differ in
    // case from the names on the host, so the match must ignore case when deleting too.
    const Case cases[] = {
        {"delete a missing file", del, "C:\\WINDOWS\\none.txt", FALSE, ERROR_FILE_NOT_FOUND},
        {"delete in a missing folder", del, "C:\\None\\none.txt", FALSE, ERROR_PATH_NOT_FOUND},
        {"delete a folder", del, "C:\\WINDOWS\\Tasks", FALSE, ERROR_ACCESS_DENIED},
        {"delete a read-only file", del, "C:\\WINDOWS\\ro.txt", FALSE, ERROR_ACCESS_DENIED},
        {"delete a file", del, "C:\\WINDOWS\\WIN.INI", TRUE, kSentinel},
        {"remove a file", rmdir, "C:\\WINDOWS\\ro.txt", FALSE, ERROR_DIRECTORY},
        {"remove a missing folder", rmdir, "C:\\WINDOWS\\Old", FALSE, ERROR_FILE_NOT_FOUND},
        {"remove a full folder", rmdir, "C:\\WINDOWS", FALSE, ERROR_DIR_NOT_EMPTY},
        {"remove an empty folder", rmdir, "C:\\WINDOWS\\NEW", TRUE, kSentinel},
    };
    for (const Case& c : cases) {
        SetLastError(kSentinel);
        EXPECT_EQ(c.call(c.path), c.result) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    // The host confirms the table: what was reported as removed is gone, and the read-only file
    // outlived both attempts on it.
    EXPECT_FALSE(Exists("WINDOWS/win.ini"));
    EXPECT_FALSE(Exists("WINDOWS/New"));
    EXPECT_TRUE(Exists("WINDOWS/ro.txt"));

    // The process's current directory cannot be removed.
    Folder("WINDOWS/Here");
    // The folder is empty, so if this failed and the test went on, the removal below would be free
    // to succeed. The emptiness also rules out ERROR_DIR_NOT_EMPTY as a cause.
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\WINDOWS\\Here"));
    SetLastError(kSentinel);
    EXPECT_FALSE(RemoveDirectoryA("C:\\WINDOWS\\Here"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
}

TEST_F(File, MovingTaskFiles) {
    // The two contents tell the files apart, so after a move the text shows which file now bears
    // the name.
    Put("WINDOWS/Tasks/Low Battery Alarm Program.job", "live");
    Put("WINDOWS/Tasks/Low1.job", "parked");
    const char* live = "C:\\WINDOWS\\Tasks\\Low Battery Alarm Program.job";
    const char* parked = "C:\\WINDOWS\\Tasks\\Low1.job";
    // Onto an existing file without MOVEFILE_REPLACE_EXISTING: refused.
    SetLastError(kSentinel);
    EXPECT_FALSE(MoveFileExA(live, parked, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    SetLastError(kSentinel);
    // MoveFileA has no flags and must refuse just as MoveFileExA does with flags 0.
    EXPECT_FALSE(MoveFileA(live, parked));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(Read("WINDOWS/Tasks/Low1.job"), "parked");
    // With it, the parked file becomes the live one.
    SetLastError(kSentinel);
    EXPECT_TRUE(MoveFileExA(parked, live, MOVEFILE_REPLACE_EXISTING));
    // A successful move does not touch the last error, even when it replaced a file.
    EXPECT_EQ(GetLastError(), kSentinel);
    EXPECT_EQ(Read("WINDOWS/Tasks/Low Battery Alarm Program.job"), "parked");
    EXPECT_FALSE(Exists("WINDOWS/Tasks/Low1.job"));
    // The source is gone now.
    SetLastError(kSentinel);
    EXPECT_FALSE(MoveFileExA(parked, live, MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // Renamed through its alias, into the caller's spelling.
    EXPECT_TRUE(MoveFileExA("C:\\WINDOWS\\TASKS\\LOWBAT~1.JOB", "C:\\WINDOWS\\Tasks\\Low2.job", 0));
    // The alias comes from "Low Battery Alarm Program" without its spaces, cut to six letters:
    // LOWBAT~1.JOB. The content is "parked" because that file took over the long name above.
    EXPECT_EQ(Read("WINDOWS/Tasks/Low2.job"), "parked");
    // A change of letter case only.
    EXPECT_TRUE(MoveFileExA("C:\\WINDOWS\\Tasks\\Low2.job", "C:\\WINDOWS\\Tasks\\LOW2.JOB", 0));
    // These two checks need a host that tells letter case apart. On another, Low2.job would still
    // be found after the rename.
    EXPECT_TRUE(Exists("WINDOWS/Tasks/LOW2.JOB"));
    EXPECT_FALSE(Exists("WINDOWS/Tasks/Low2.job"));

    struct Case {
        const char* to;
        DWORD flags;
        DWORD error;
    };
    Folder("WINDOWS/Tasks/Sub");
    // Each row tries to move the same source, so a refusal must leave LOW2.JOB where it is for the
    // next one. MOVEFILE_REPLACE_EXISTING replaces files but not a folder. The delayed move is a
    // known flag that is not supported, whereas 0x100 is turned down as an invalid parameter.
    const Case cases[] = {
        {"C:\\WINDOWS\\Tasks", MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED},
        {"C:\\NoFolder\\x.job", 0, ERROR_PATH_NOT_FOUND},
        {"C:\\WINDOWS\\Tasks\\a|b.job", 0, ERROR_INVALID_NAME},
        {"Z:\\tmp\\qw-never.job", 0, ERROR_NOT_SAME_DEVICE},
        {"C:\\WINDOWS\\Tasks\\x.job", MOVEFILE_DELAY_UNTIL_REBOOT, ERROR_NOT_SUPPORTED},
        {"C:\\WINDOWS\\Tasks\\x.job", 0x100, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SetLastError(kSentinel);
        EXPECT_FALSE(MoveFileExA("C:\\WINDOWS\\Tasks\\LOW2.JOB", c.to, c.flags)) << c.to;
        EXPECT_EQ(GetLastError(), c.error) << c.to;
    }
    EXPECT_TRUE(Exists("WINDOWS/Tasks/LOW2.JOB"));
    // Folders move too, within a drive.
    EXPECT_TRUE(MoveFileExA("C:\\WINDOWS\\Tasks\\Sub", "C:\\WINDOWS\\Sub2", 0));
    EXPECT_TRUE(Exists("WINDOWS/Sub2"));
}

TEST_F(File, MoveFileExIsMissingOnWindows98) {
    // Changes the setting through a second Machine object on the same directory. The file calls
    // that follow have to pick it up without a restart.
    Machine(machine_.Dir()).Set("os.platform", "windows");
    Put("WINDOWS/Tasks/a.job");
    SetLastError(kSentinel);
    EXPECT_FALSE(MoveFileExA("C:\\WINDOWS\\Tasks\\a.job", "C:\\WINDOWS\\Tasks\\b.job", 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
    // MoveFileA exists on this platform, so it must not run into the refusal of MoveFileExA. It
    // also needs the refused call to have left a.job in place.
    EXPECT_TRUE(MoveFileA("C:\\WINDOWS\\Tasks\\a.job", "C:\\WINDOWS\\Tasks\\b.job"));
    EXPECT_TRUE(Exists("WINDOWS/Tasks/b.job"));
}

TEST_F(File, Copying) {
    fs::path source = Put("Program Files/ARVENTO/APwrSetup.$$$", "factory");
    // Makes the source read-only, which the copy takes over and the third CopyFileA then runs
    // into.
    fs::permissions(source, fs::perms::owner_write, fs::perm_options::remove);
    Put("WINDOWS/existing.$$$", "old");
    SetLastError(kSentinel);
    EXPECT_FALSE(
        CopyFileA("C:\\PROGRA~1\\ARVENTO\\APwrSetup.$$$", "C:\\WINDOWS\\existing.$$$", TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    // The last argument is FALSE, so the existing target may be overwritten. It is still writable
    // at this point and turns read-only only through this copy.
    EXPECT_TRUE(
        CopyFileA("C:\\PROGRA~1\\ARVENTO\\APwrSetup.$$$", "C:\\WINDOWS\\existing.$$$", FALSE));
    EXPECT_EQ(Read("WINDOWS/existing.$$$"), "factory");
    // The copy is read-only like its source, so it cannot be copied over again.
    EXPECT_EQ(GetFileAttributesA("C:\\WINDOWS\\existing.$$$") & FILE_ATTRIBUTE_READONLY,
              static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    SetLastError(kSentinel);
    EXPECT_FALSE(
        CopyFileA("C:\\PROGRA~1\\ARVENTO\\APwrSetup.$$$", "C:\\WINDOWS\\existing.$$$", FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    SetLastError(kSentinel);
    EXPECT_FALSE(CopyFileA("C:\\WINDOWS\\none", "C:\\WINDOWS\\x", FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(File, DiskSpaceIsTheMachines) {
    ULARGE_INTEGER available, total, free;
    SetLastError(kSentinel);
    ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &available, &total, &free));
    // The machine counts in megabytes, and shifting by 20 turns them into bytes: 40960 becomes
    // 42949672960. That does not fit in 32 bits, so the test compares QuadPart.
    EXPECT_EQ(total.QuadPart, 40960ull << 20);
    EXPECT_EQ(free.QuadPart, 20480ull << 20);
    EXPECT_EQ(available.QuadPart, 20480ull << 20);
    EXPECT_EQ(GetLastError(), kSentinel);
    // A running program sees `machine set` at once.
    Machine(machine_.Dir()).Set("disk.free_mb", "1");
    // A folder serves as well as the root to name the drive, and results that are not wanted may
    // be null.
    ASSERT_TRUE(GetDiskFreeSpaceExA("c:\\windows", nullptr, nullptr, &free));
    EXPECT_EQ(free.QuadPart, 1ull << 20);

    // A write that would grow a file by more than the free space fails as on a
    // full disk (the free space is the setting; it does not shrink as files grow).
    HANDLE h =
        CreateFileA("C:\\WINDOWS\\big.bin", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, HANDLE());
    // One byte more than the single free megabyte: 1048577 against 1048576.
    std::string block((1 << 20) + 1, 'x');
    DWORD n = 7;
    SetLastError(kSentinel);
    EXPECT_FALSE(WriteFile(h, block.data(), static_cast<DWORD>(block.size()), &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    // The write is refused as a whole. It does not fill the disk with the part that would fit, and
    // it clears the count that was preset to 7.
    EXPECT_EQ(n, 0u);
    // Exactly the free space is still allowed: the file grows from 0 to 1048576 bytes, which is
    // not more than what is free.
    EXPECT_TRUE(WriteFile(h, block.data(), 1 << 20, &n, nullptr));
    Machine(machine_.Dir()).Set("disk.free_mb", "0");
    // Offset 0 lies inside the megabyte already written, so the file grows by nothing and passes
    // even with no free space.
    OVERLAPPED start{};
    EXPECT_TRUE(WriteFile(h, "y", 1, &n, &start)) << "overwriting needs no space";
    OVERLAPPED end{};
    // This is the first byte past the end, so the file would grow by 1 with 0 free.
    end.Offset = 1 << 20;
    SetLastError(kSentinel);
    EXPECT_FALSE(WriteFile(h, "y", 1, &n, &end));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    CloseHandle(h);

    struct Case {
        const char* dir;
        DWORD error;
    };
    // Gives the last row a path that exists but is a file, which is a different error from a path
    // that is missing.
    Put("WINDOWS/win.ini");
    for (Case c : {Case{"C:\\None\\", ERROR_PATH_NOT_FOUND}, Case{"Q:\\", ERROR_PATH_NOT_FOUND},
                   Case{"C:\\WINDOWS\\win.ini", ERROR_DIRECTORY}}) {
        SetLastError(kSentinel);
        EXPECT_FALSE(GetDiskFreeSpaceExA(c.dir, &available, &total, &free)) << c.dir;
        EXPECT_EQ(GetLastError(), c.error) << c.dir;
    }
}

}  // namespace
}  // namespace qw

namespace qw {
namespace {

// A device as a device layer would add one: its own reads, found by name.
class EchoDevice : public FileObject {
public:
    EchoDevice(DWORD access, DWORD share) : FileObject(-1, access, share) {}
    // Gives at most four bytes and ignores the offset: a size of 8 yields "echo", a size of 2
    // yields "ec". It never reports an end, so a loop that reads until it gets nothing, such as
    // ReadAll, would not finish on this device.
    bool Read(void* buffer, DWORD size, const uint64_t*, DWORD* done, DWORD*) override {
        *done = std::min<DWORD>(size, 4);
        std::memcpy(buffer, "echo", *done);
        return true;
    }
};

TEST_F(File, DeviceNamesGoToTheirLayer) {
    // Registered as "QwEcho" but opened below as "\\.\qwecho", so device names must match without
    // regard to case. The handler passes on the access and share that were asked for, and the
    // later WriteFile is refused because of that access.
    devices::Register("QwEcho", [](const devices::OpenRequest& r, DWORD*) {
        return std::make_shared<EchoDevice>(r.access, r.share);
    });
    devices::Register(
        "ACPI#QWBAT#",
        [](const devices::OpenRequest& r, DWORD* error) {
            *error = ERROR_ACCESS_DENIED;
            // A handler refuses an open by filling in the error and returning no object.
            // CreateFileA then has to hand that error to the program as its last error.
            return std::shared_ptr<FileObject>();
        },
        true);
    SetLastError(kSentinel);
    HANDLE h = CreateFileA("\\\\.\\qwecho", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, HANDLE());
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    char buffer[8];
    DWORD n = 0;
    EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));
    EXPECT_EQ(std::string(buffer, n), "echo");
    SetLastError(kSentinel);
    EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));  // opened for reading only
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(CloseHandle(h));
    SetLastError(kSentinel);
    // This name goes on after the registered "ACPI#QWBAT#", so it reaches the handler only because
    // that one was registered with true, which makes the text a prefix. It also shows that devices
    // are found behind "\\?\" as well as "\\.\".
    EXPECT_EQ(CreateFileA("\\\\?\\acpi#qwbat#1#{72631e54}", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                          0, HANDLE()),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // "\\?\C:\..." is a file path, not a device.
    Put("WINDOWS/win.ini");
    h = CreateFileA("\\\\?\\C:\\WINDOWS\\win.ini", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                    HANDLE());
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
}

}  // namespace
}  // namespace qw
