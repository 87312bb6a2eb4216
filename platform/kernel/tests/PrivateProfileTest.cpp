#include <privateprofile.h>
#include <winerror.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/tests/FileTestSupport.h"

namespace qw {
namespace {

using test::kSentinel;

const char kSettings[] =
    "; exported settings\r\n"
    "[Quellwatt]\r\n"
    "CurrentVersion = 7.02.00\r\n"
    "ProfileManagement=0102030405\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Empty=\r\n"
    "\r\n"
    "[Profiles]\r\n"
    "Count=8\r\n"
    "; a comment inside\r\n"
    "Negative=-5\r\n"
    "Junk=12abc\r\n"
    "Words=abc\r\n"
    "LoneKey\r\n";

// A list of null-terminated strings ending in a second null.
std::vector<std::string> SplitList(const char* buffer, DWORD length) {
    std::vector<std::string> out;
    for (const char* p = buffer; p < buffer + length && *p != '\0'; p += std::strlen(p) + 1)
        out.emplace_back(p);
    return out;
}

class PrivateProfile : public test::DriveC {
protected:
    void SetUp() override { Put("Program Files/ARVENTO/settings.$$$", kSettings); }
    static constexpr const char* kFile = "C:\\PROGRA~1\\ARVENTO\\settings.$$$";
    static std::string Get(const char* app, const char* key, const char* def = "<default>",
                           const char* file = kFile) {
        char buffer[256];
        DWORD n = GetPrivateProfileStringA(app, key, def, buffer, sizeof buffer, file);
        return std::string(buffer, n);
    }
};

TEST_F(PrivateProfile, ReadsValues) {
    struct Case {
        const char* app;
        const char* key;
        const char* value;
        DWORD error;
    };
    const Case cases[] = {
        {"Quellwatt", "CurrentVersion", "7.02.00", kSentinel},
        {"QUELLWATT", "profilemanagement", "0102030405", kSentinel},
        {"Quellwatt", "Quoted", "  spaced  ", kSentinel},  // the quotes go, the blanks stay
        {"Quellwatt", "Single", "x", kSentinel},
        {"Quellwatt", "Empty", "", kSentinel},
        {"Profiles", "LoneKey", "", kSentinel},
        {"Quellwatt", "Missing", "<default>", ERROR_FILE_NOT_FOUND},
        {"Nowhere", "Count", "<default>", ERROR_FILE_NOT_FOUND},
        {"Profiles", "; a comment inside", "<default>", ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SetLastError(kSentinel);
        EXPECT_EQ(Get(c.app, c.key), c.value) << c.key;
        EXPECT_EQ(GetLastError(), c.error) << c.key;
    }
    // The applet's marker default, from a file that is not there.
    SetLastError(kSentinel);
    char version[30];
    DWORD n =
        GetPrivateProfileStringA("Quellwatt", "CurrentVersion", "ERROR_CANNOT_GET_PROFILE_STR",
                                 version, sizeof version, "C:\\WINDOWS\\none.$$$");
    EXPECT_STREQ(version, "ERROR_CANNOT_GET_PROFILE_STR");
    EXPECT_EQ(n, 28u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // The default loses its trailing blanks; no default is the empty text.
    EXPECT_EQ(Get("Quellwatt", "Missing", "dflt   "), "dflt");
    EXPECT_EQ(Get("Quellwatt", "Missing", nullptr), "");
}

TEST_F(PrivateProfile, CutsStringsToTheBuffer) {
    char buffer[8];
    struct Case {
        DWORD size;
        DWORD result;
        const char* text;
    };
    // "7.02.00" has 7 characters.
    for (Case c : {Case{8, 7, "7.02.00"}, Case{7, 6, "7.02.0"}, Case{2, 1, "7"}, Case{1, 0, ""}}) {
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(
            GetPrivateProfileStringA("Quellwatt", "CurrentVersion", "", buffer, c.size, kFile),
            c.result)
            << c.size;
        EXPECT_STREQ(buffer, c.text) << c.size;
    }
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(GetPrivateProfileStringA("Quellwatt", "Missing", "defaulted", buffer, 4, kFile), 3u);
    EXPECT_STREQ(buffer, "def");
    EXPECT_EQ(GetPrivateProfileStringA("Quellwatt", "CurrentVersion", "", buffer, 0, kFile), 0u);
    EXPECT_EQ(buffer[0], 'd');  // untouched
}

TEST_F(PrivateProfile, ListsSectionsAndKeys) {
    char buffer[256];
    DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, kFile);
    EXPECT_EQ(SplitList(buffer, n), (std::vector<std::string>{"Quellwatt", "Profiles"}));
    EXPECT_EQ(n, 19u);  // "Quellwatt\0Profiles\0" without the final null
    EXPECT_EQ(buffer[19], '\0');
    n = GetPrivateProfileStringA("profiles", nullptr, "", buffer, sizeof buffer, kFile);
    EXPECT_EQ(SplitList(buffer, n),
              (std::vector<std::string>{"Count", "Negative", "Junk", "Words", "LoneKey"}));
    // An unknown section lists nothing: two nulls.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(GetPrivateProfileStringA("Nowhere", nullptr, "", buffer, sizeof buffer, kFile), 0u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], '\0');
}

TEST_F(PrivateProfile, CutsListsToTheBufferWithTwoNulls) {
    struct Case {
        DWORD size;
        DWORD result;
        std::string content;  // the buffer's first `size` bytes
    };
    const Case cases[] = {
        {20, 19, std::string("Quellwatt\0Profiles\0", 20)},
        {19, 17, std::string("Quellwatt\0Profile\0\0", 19)},
        {12, 10, std::string("Quellwatt\0\0\0", 12)},
        {5, 3, std::string("Que\0\0", 5)},
        {2, 0, std::string("\0\0", 2)},
        {1, 0, std::string("\0", 1)},
    };
    for (const Case& c : cases) {
        char buffer[32];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", buffer, c.size, kFile), c.result)
            << c.size;
        EXPECT_EQ(std::string(buffer, c.size), c.content) << c.size;
        EXPECT_EQ(buffer[c.size], 'x') << c.size;
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(GetPrivateProfileStringA(nullptr, "ignored", "", buffer, c.size, kFile), c.result)
            << c.size;
    }
}

TEST_F(PrivateProfile, ANameWithoutAPathIsInTheWindowsFolder) {
    Put("WINDOWS/qw.ini", "[Section]\r\nName=" + Ansi("Профиль №1") + "\r\n");
    EXPECT_EQ(Get("section", "NAME", "", "QW.INI"), Ansi("Профиль №1"));
}

}  // namespace
}  // namespace qw
