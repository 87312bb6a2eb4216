#include <fileapi.h>
#include <handleapi.h>
#include <winerror.h>

#include <string>
#include <vector>

#include "kernel/tests/FileTestSupport.h"

namespace qw {
namespace {

using test::kSentinel;

struct Found {
    std::string name;
    std::string alias;
    DWORD attributes;
    DWORD size;
};

class Find : public test::DriveC {
protected:
    // Every entry a search yields, and the error that ended it.
    std::vector<Found> All(const std::string& pattern, DWORD* endError = nullptr) {
        std::vector<Found> out;
        WIN32_FIND_DATAA data;
        SetLastError(kSentinel);
        HANDLE h = FindFirstFileA(pattern.c_str(), &data);
        if (h == INVALID_HANDLE_VALUE) {
            if (endError != nullptr) *endError = GetLastError();
            return out;
        }
        do {
            out.push_back({data.cFileName, data.cAlternateFileName, data.dwFileAttributes,
                           data.nFileSizeLow});
        } while (FindNextFileA(h, &data));
        if (endError != nullptr) *endError = GetLastError();
        EXPECT_TRUE(FindClose(h));
        return out;
    }
    std::vector<std::string> Names(const std::string& pattern) {
        std::vector<std::string> out;
        for (const Found& f : All(pattern)) out.push_back(f.name);
        return out;
    }
};

TEST_F(Find, ListsDotsFirstOutsideTheRootThenNamesInOrder) {
    Put("WINDOWS/Tasks/Low1.job", "12345");
    Put("WINDOWS/Tasks/Critical Battery Alarm Program.job");
    Folder("WINDOWS/Tasks/archive");
    DWORD end = 0;
    std::vector<Found> found = All("C:\\WINDOWS\\Tasks\\*", &end);
    EXPECT_EQ(end, static_cast<DWORD>(ERROR_NO_MORE_FILES));
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0].name, ".");
    EXPECT_EQ(found[1].name, "..");
    EXPECT_EQ(found[0].attributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(found[2].name, "archive");
    EXPECT_EQ(found[2].attributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(found[2].alias, "");
    EXPECT_EQ(found[3].name, "Critical Battery Alarm Program.job");
    EXPECT_EQ(found[3].alias, "CRITIC~1.JOB");
    EXPECT_EQ(found[4].name, "Low1.job");
    EXPECT_EQ(found[4].attributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(found[4].size, 5u);

    // The drive's root has no "." and "..".
    std::vector<std::string> root = Names("C:\\*");
    EXPECT_EQ(root,
              (std::vector<std::string>{"Documents and Settings", "Program Files", "WINDOWS"}));
}

TEST_F(Find, PatternsMatchLongAndShortNames) {
    Put("WINDOWS/Tasks/Low Battery Alarm Program.job");
    Put("WINDOWS/Tasks/Low3.job");
    Put("WINDOWS/Tasks/LowExisting.job");
    Put("WINDOWS/Tasks/notes");
    EXPECT_EQ(Names("C:\\WINDOWS\\Tasks\\low?.JOB"), (std::vector<std::string>{"Low3.job"}));
    EXPECT_EQ(
        Names("C:\\WINDOWS\\Tasks\\*.job"),
        (std::vector<std::string>{"Low Battery Alarm Program.job", "Low3.job", "LowExisting.job"}));
    // The alias LOWBAT~1.JOB matches where the long name does not.
    EXPECT_EQ(Names("C:\\WINDOWS\\Tasks\\LOWBAT*"),
              (std::vector<std::string>{"Low Battery Alarm Program.job"}));
    EXPECT_EQ(Names("C:\\WINDOWS\\Tasks\\*."), (std::vector<std::string>{".", "..", "notes"}));
    // A name without wildcards finds the entry itself, in its stored spelling.
    EXPECT_EQ(Names("c:\\windows\\TASKS"), (std::vector<std::string>{"Tasks"}));
    EXPECT_EQ(Names("c:/progra~1"), (std::vector<std::string>{"Program Files"}));
}

TEST_F(Find, Failures) {
    Put("WINDOWS/win.ini");
    struct Case {
        const char* pattern;
        DWORD error;
    };
    const Case cases[] = {
        {"C:\\WINDOWS\\*.nothing", ERROR_FILE_NOT_FOUND},
        {"C:\\WINDOWS\\", ERROR_FILE_NOT_FOUND},
        {"C:\\", ERROR_FILE_NOT_FOUND},
        {"C:\\NoFolder\\*", ERROR_PATH_NOT_FOUND},
        {"C:\\WINDOWS\\win.ini\\*", ERROR_PATH_NOT_FOUND},
        {"C:\\WIN*\\*", ERROR_INVALID_NAME},
        {"C:\\WINDOWS\\a<b", ERROR_INVALID_NAME},
    };
    for (const Case& c : cases) {
        DWORD error = 0;
        EXPECT_TRUE(All(c.pattern, &error).empty()) << c.pattern;
        EXPECT_EQ(error, c.error) << c.pattern;
    }
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA("C:\\WINDOWS\\win.ini", &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    SetLastError(kSentinel);
    EXPECT_FALSE(FindNextFileA(h, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(h));
    SetLastError(kSentinel);
    EXPECT_FALSE(FindClose(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(kSentinel);
    EXPECT_FALSE(FindNextFileA(h, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Find, CyrillicNamesComeBackInTheCodePage) {
    Put("Отчёты/Сводка за месяц.txt");
    std::vector<Found> found = All(Ansi("C:\\отчёты\\*.TXT"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, Ansi("Сводка за месяц.txt"));
    EXPECT_EQ(found[0].alias, Ansi("СВОДКА~1.TXT"));
}

}  // namespace
}  // namespace qw
