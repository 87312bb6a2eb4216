#include <fileapi.h>
#include <winerror.h>

#include <cstring>
#include <string>

#include "kernel/WinPath.h"
#include "kernel/tests/FileTestSupport.h"

namespace qw {
namespace {

namespace fs = std::filesystem;
using test::kSentinel;

class Path : public test::DriveC {};

TEST_F(Path, FullPathNamesFollowWindowsRules) {
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\WINDOWS"));
    struct Case {
        const char* in;
        const char* full;
        const char* filePart;  // null: none
    };
    const Case cases[] = {
        {"C:\\WINDOWS\\Tasks\\Low1.job", "C:\\WINDOWS\\Tasks\\Low1.job", "Low1.job"},
        {"c:/windows//tasks/./x.job", "c:\\windows\\tasks\\x.job", "x.job"},
        {"C:\\WINDOWS\\..\\..\\boot.ini", "C:\\boot.ini", "boot.ini"},
        {"Tasks\\x.job", "C:\\WINDOWS\\Tasks\\x.job", "x.job"},
        {"..\\Program Files", "C:\\Program Files", "Program Files"},
        {"\\AUTOEXEC.BAT", "C:\\AUTOEXEC.BAT", "AUTOEXEC.BAT"},
        {"C:help.txt", "C:\\WINDOWS\\help.txt", "help.txt"},
        {"D:notes.txt", "D:\\notes.txt", "notes.txt"},
        {"C:\\WINDOWS\\", "C:\\WINDOWS\\", nullptr},
        {"C:\\WINDOWS\\.", "C:\\WINDOWS", "WINDOWS"},
        {"C:\\WINDOWS\\Tasks\\..", "C:\\WINDOWS", "WINDOWS"},
        {"C:\\name. . ", "C:\\name", "name"},
        {"C:\\", "C:\\", nullptr},
        {"\\\\.\\LCD", "\\\\.\\LCD", "LCD"},
        {"C:\\a*b?.txt", "C:\\a*b?.txt", "a*b?.txt"},  // GetFullPathNameA checks no names
    };
    for (const Case& c : cases) {
        char buffer[MAX_PATH];
        LPSTR part = buffer;
        SetLastError(kSentinel);
        DWORD n = GetFullPathNameA(c.in, sizeof buffer, buffer, &part);
        EXPECT_EQ(std::string(buffer, n), c.full) << c.in;
        EXPECT_EQ(n, std::string(c.full).size()) << c.in;
        if (c.filePart == nullptr) {
            EXPECT_EQ(part, nullptr) << c.in;
        } else {
            EXPECT_STREQ(part, c.filePart) << c.in;
        }
        EXPECT_EQ(GetLastError(), kSentinel) << c.in;
    }
}

TEST_F(Path, FullPathNameBufferRules) {
    const char* path = "C:\\WINDOWS\\Tasks";  // 16 characters
    char buffer[32];
    std::memset(buffer, 'x', sizeof buffer);
    SetLastError(kSentinel);
    EXPECT_EQ(GetFullPathNameA(path, 16, buffer, nullptr), 17u);  // no room for the terminator
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(GetFullPathNameA(path, 0, nullptr, nullptr), 17u);
    EXPECT_EQ(GetLastError(), kSentinel);
    EXPECT_EQ(GetFullPathNameA(path, 17, buffer, nullptr), 16u);
    EXPECT_STREQ(buffer, path);

    SetLastError(kSentinel);
    EXPECT_EQ(GetFullPathNameA("", sizeof buffer, buffer, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
    std::string tooLong = "C:\\" + std::string(MAX_PATH, 'a');
    SetLastError(kSentinel);
    EXPECT_EQ(GetFullPathNameA(tooLong.c_str(), sizeof buffer, buffer, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
}

TEST_F(Path, ResolutionErrors) {
    Put("WINDOWS/win.ini");
    std::string longest = "C:\\" + std::string(MAX_PATH - 4, 'a');  // 259 characters
    std::string tooLong = longest + "a";
    struct Case {
        std::string path;
        DWORD error;
    };
    const Case cases[] = {
        {"C:\\WINDOWS\\a<b.txt", ERROR_INVALID_NAME},
        {"C:\\WINDOWS\\a|b.txt", ERROR_INVALID_NAME},
        {"C:\\WINDOWS\\a\"b", ERROR_INVALID_NAME},
        {"C:\\WINDOWS\\*.ini", ERROR_INVALID_NAME},
        {"C:\\WIN?OWS\\win.ini", ERROR_INVALID_NAME},
        {"C:\\WINDOWS\\a:b", ERROR_INVALID_NAME},
        {"C:\\WINDOWS\\tab\there", ERROR_INVALID_NAME},
        {"C:\\NoSuchFolder\\win.ini", ERROR_PATH_NOT_FOUND},
        {"C:\\WINDOWS\\win.ini\\x", ERROR_PATH_NOT_FOUND},  // a file is no folder
        {"Q:\\x.txt", ERROR_PATH_NOT_FOUND},
        {"", ERROR_PATH_NOT_FOUND},
        {"\\\\server\\share\\x.txt", ERROR_BAD_NETPATH},
        {tooLong, ERROR_FILENAME_EXCED_RANGE},
    };
    for (const Case& c : cases) {
        SetLastError(kSentinel);
        EXPECT_EQ(GetFileAttributesA(c.path.c_str()), INVALID_FILE_ATTRIBUTES) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
    // A path of MAX_PATH - 1 characters is still a path; its file is just missing.
    SetLastError(kSentinel);
    EXPECT_EQ(GetFileAttributesA(longest.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // A relative path that only becomes too long with the current directory.
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\WINDOWS"));
    SetLastError(kSentinel);
    EXPECT_EQ(GetFileAttributesA(std::string(MAX_PATH - 5, 'a').c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
}

TEST_F(Path, NamesResolveWithoutRegardToCaseAndByAlias) {
    Put("Program Files/ARVENTO/Quellwatt/APwrSetup.$$$", "factory");
    fs::path host;
    DWORD error = 0;
    for (const char* spelling : {"C:\\Program Files\\ARVENTO\\Quellwatt\\APwrSetup.$$$",
                                 "c:\\PROGRAM FILES\\arvento\\QUELLWATT\\apwrsetup.$$$",
                                 "C:\\PROGRA~1\\ARVENTO\\QUELLW~1\\APWRSE~1.$$$",
                                 "c:/progra~1/arvento/quellw~1/apwrse~1.$$$"}) {
        ASSERT_TRUE(paths::ToHost(spelling, &host, &error)) << spelling;
        EXPECT_EQ(host, machine_.DriveC() / "Program Files/ARVENTO/Quellwatt/APwrSetup.$$$")
            << spelling;
    }
    // A missing last name keeps the caller's spelling below the existing folders.
    ASSERT_TRUE(paths::ToHost("C:\\progra~1\\arvento\\New.$$$", &host, &error));
    EXPECT_EQ(host, machine_.DriveC() / "Program Files/ARVENTO/New.$$$");
    EXPECT_EQ(paths::ToWindows(machine_.DriveC() / "Program Files"), "C:\\Program Files");
    EXPECT_EQ(paths::ToWindows("/usr/lib"), "Z:\\usr\\lib");
}

TEST_F(Path, LongForms) {
    Put("Program Files/ARVENTO/Quellwatt/APwrSetup.$$$");
    Put("Documents and Settings/User/Local Settings/Temp/readme.txt");
    struct Case {
        const char* in;
        const char* longForm;
    };
    const Case cases[] = {
        {"C:\\PROGRA~1\\ARVENTO\\QUELLW~1\\APWRSE~1.$$$",
         "C:\\Program Files\\ARVENTO\\Quellwatt\\APwrSetup.$$$"},
        // Long names stay as the caller spelled them; names that may be 8.3 names
        // come back as stored.
        {"c:\\program files\\arvento\\quellwatt\\apwrsetup.$$$",
         "c:\\program files\\ARVENTO\\quellwatt\\apwrsetup.$$$"},
        {"C:\\Documents and Settings\\User\\Local Settings\\Temp\\README.TXT",
         "C:\\Documents and Settings\\User\\Local Settings\\Temp\\readme.txt"},
        {"C:\\", "C:\\"},
    };
    char buffer[MAX_PATH];
    for (const Case& c : cases) {
        SetLastError(kSentinel);
        DWORD n = GetLongPathNameA(c.in, buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer, n), c.longForm) << c.in;
        EXPECT_EQ(GetLastError(), kSentinel) << c.in;
    }
    // A relative path stays relative.
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Program Files"));
    DWORD n = GetLongPathNameA("ARVENTO\\QUELLW~1", buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n), "ARVENTO\\Quellwatt");
    // The long form may be written over the short one.
    std::strcpy(buffer, "C:\\PROGRA~1");
    EXPECT_EQ(GetLongPathNameA(buffer, buffer, sizeof buffer), 16u);
    EXPECT_STREQ(buffer, "C:\\Program Files");
}

TEST_F(Path, LongFormErrorsAndBuffers) {
    Put("Program Files/x.txt");
    char buffer[MAX_PATH];
    std::memset(buffer, 'x', sizeof buffer);
    SetLastError(kSentinel);
    EXPECT_EQ(GetLongPathNameA("C:\\PROGRA~1", buffer, 16), 17u);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(GetLongPathNameA("C:\\PROGRA~1", nullptr, 0), 17u);
    EXPECT_EQ(GetLastError(), kSentinel);
    struct Case {
        const char* in;
        DWORD error;
    };
    const Case cases[] = {
        {"C:\\PROGRA~2", ERROR_FILE_NOT_FOUND},
        {"C:\\PROGRA~1\\nothing.txt", ERROR_FILE_NOT_FOUND},
        {"C:\\nothing\\x.txt", ERROR_PATH_NOT_FOUND},
        {"C:\\PROGRA~1\\*.txt", ERROR_INVALID_NAME},
    };
    for (const Case& c : cases) {
        SetLastError(kSentinel);
        EXPECT_EQ(GetLongPathNameA(c.in, buffer, sizeof buffer), 0u) << c.in;
        EXPECT_EQ(GetLastError(), c.error) << c.in;
    }
}

TEST_F(Path, CurrentDirectory) {
    Put("WINDOWS/win.ini");
    char buffer[MAX_PATH];
    // A program starts in the Windows form of the working directory it inherited.
    fs::current_path(machine_.DriveC() / "WINDOWS");
    // (the process's current directory is read once, so this test sets it first)
    DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
    EXPECT_EQ(std::string(buffer, n), "C:\\WINDOWS");

    ASSERT_TRUE(SetCurrentDirectoryA("c:\\program files\\"));
    n = GetCurrentDirectoryA(sizeof buffer, buffer);
    EXPECT_EQ(std::string(buffer, n), "c:\\program files");              // the caller's spelling
    EXPECT_EQ(fs::current_path(), machine_.DriveC() / "Program Files");  // children inherit it
    EXPECT_EQ(GetCurrentDirectoryA(5, buffer), 17u);
    ASSERT_TRUE(SetCurrentDirectoryA("..\\WINDOWS\\..\\.."));
    n = GetCurrentDirectoryA(sizeof buffer, buffer);
    EXPECT_EQ(std::string(buffer, n), "c:\\");

    struct Case {
        const char* path;
        DWORD error;
    };
    const Case cases[] = {
        {"C:\\NoSuchFolder", ERROR_FILE_NOT_FOUND},
        {"C:\\NoSuchFolder\\Sub", ERROR_PATH_NOT_FOUND},
        {"C:\\WINDOWS\\win.ini", ERROR_DIRECTORY},
        {"Q:\\", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SetLastError(kSentinel);
        EXPECT_FALSE(SetCurrentDirectoryA(c.path)) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
    n = GetCurrentDirectoryA(sizeof buffer, buffer);
    EXPECT_EQ(std::string(buffer, n), "c:\\");
}

TEST_F(Path, CurrentDirectoryLengthLimit) {
    // The current directory with its trailing '\' and terminator fits in MAX_PATH.
    std::string fits = "C:\\" + std::string(100, 'a') + "\\" + std::string(100, 'b') + "\\" +
                       std::string(MAX_PATH - 2 - 205, 'c');  // 258 characters
    Folder(fits.substr(3, 100) + "/" + fits.substr(104, 100) + "/" + fits.substr(205));
    ASSERT_EQ(fits.size(), 258u);
    EXPECT_TRUE(SetCurrentDirectoryA(fits.c_str()));
    std::string tooLong = fits + "d";
    Folder(tooLong.substr(3, 100) + "/" + tooLong.substr(104, 100) + "/" + tooLong.substr(205));
    SetLastError(kSentinel);
    EXPECT_FALSE(SetCurrentDirectoryA(tooLong.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
}

}  // namespace
}  // namespace qw
