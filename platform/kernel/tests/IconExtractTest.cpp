// ExtractIconA, ExtractIconExA and SHDefExtractIconA read icons from files that are not
// loaded: the icon library QwIconLib.dll (icons 1 and 7) in its folder or copied into the
// machine under other names, an .ico file, a library without icons, a text file.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <shellapi.h>
#include <shlobj.h>
#include <winerror.h>
#include <winuser.h>

#include <string>

#include "ModuleTestFiles.h"
#include "ResourceTestFiles.h"
#include "kernel/IconImage.h"
#include "kernel/Icons.h"
#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

std::string Library(const char* name) {
    return test::WindowsPathOf(test::ProgramFolder() / name);
}

std::string Describe(HICON icon) {
    icons::Identity identity;
    images::Image image;
    if (!icons::Describe(icon, &identity) || !icons::IconPixels(icon, &image)) return "none";
    return identity.source + " " + std::to_string(image.width) + "x" + std::to_string(image.height);
}

TEST(IconExtract, IconsOfALibraryByPositionAndByNumberWithoutLoadingIt) {
    test::TestMachine machine;
    const std::string file = Library("QwIconLib.dll");
    EXPECT_FALSE(GetModuleHandleA("QwIconLib.dll"));
    EXPECT_EQ(ExtractIconA(HINSTANCE(), file.c_str(), UINT(-1)), HICON(2));
    struct Case {
        int index;
        std::string icon;
    } cases[] = {
        {0, "QwIconLib.dll,-1 32x32"},
        {1, "QwIconLib.dll,-7 32x32"},
        {-7, "QwIconLib.dll,-7 32x32"},
        {2, "none"},
        {-2, "none"},
    };
    for (const Case& c : cases) {
        HICON icon = ExtractIconA(HINSTANCE(), file.c_str(), UINT(c.index));
        EXPECT_EQ(Describe(icon), c.icon) << c.index;
        if (icon) {
            EXPECT_TRUE(DestroyIcon(icon));
        }
    }
    EXPECT_FALSE(GetModuleHandleA("QwIconLib.dll"));  // still not loaded

    // The same file copied into the machine as an applet keeps its icons.
    test::CopyLibrary("QwIconLib.dll", machine.DriveC() / "Program Files" / "Test" / "Icons.cpl");
    HICON applet = ExtractIconA(HINSTANCE(), "C:\\Program Files\\Test\\Icons.cpl", 1);
    EXPECT_EQ(Describe(applet), "Icons.cpl,-7 32x32");
    DestroyIcon(applet);
}

TEST(IconExtract, LargeAndSmallIconsCountedAsWindowsCountsThem) {
    test::TestMachine machine;
    const std::string file = Library("QwIconLib.dll");
    EXPECT_EQ(ExtractIconExA(file.c_str(), -1, nullptr, nullptr, 0), 2u);
    HICON large[3] = {}, small[3] = {};
    EXPECT_EQ(ExtractIconExA(file.c_str(), 0, large, small, 3), 2u);
    EXPECT_EQ(Describe(large[0]), "QwIconLib.dll,-1 32x32");
    EXPECT_EQ(Describe(small[0]), "QwIconLib.dll,-1 16x16");
    EXPECT_EQ(Describe(small[1]), "QwIconLib.dll,-7 16x16");
    EXPECT_FALSE(large[2]);
    HICON only = HICON();
    EXPECT_EQ(ExtractIconExA(file.c_str(), -7, nullptr, &only, 1), 1u);
    EXPECT_EQ(Describe(only), "QwIconLib.dll,-7 16x16");
    for (HICON icon : {large[0], large[1], small[0], small[1], only})
        EXPECT_TRUE(DestroyIcon(icon));
}

TEST(IconExtract, TheSizedExtractionGivesBothSizesAskedFor) {
    test::TestMachine machine;
    const std::string file = Library("QwIconLib.dll");
    HICON large = HICON(), small = HICON();
    EXPECT_EQ(SHDefExtractIconA(file.c_str(), 1, 0, &large, &small, MAKELONG(64, 16)), S_OK);
    EXPECT_EQ(Describe(large), "QwIconLib.dll,-7 64x64");
    EXPECT_EQ(Describe(small), "QwIconLib.dll,-7 16x16");
    EXPECT_EQ(SHDefExtractIconA(file.c_str(), 0, 0, &large, nullptr, 0), S_OK);
    EXPECT_EQ(Describe(large), "QwIconLib.dll,-1 32x32");
    HICON none = HICON();
    EXPECT_EQ(SHDefExtractIconA(file.c_str(), 5, 0, &none, nullptr, 0), S_FALSE);
    EXPECT_FALSE(none);
    EXPECT_EQ(SHDefExtractIconA("C:\\missing.dll", 0, 0, &none, nullptr, 0), E_FAIL);
}

TEST(IconExtract, IconFilesModulesWithoutIconsAndOtherFiles) {
    test::TestMachine machine;
    // An .ico file made of the program's icon 128 (16, 32, 48 and 81x21).
    test::WriteFile(machine.DriveC() / "Profile.ico",
                    test::IconFileOf(GetModuleHandleA(nullptr), 128));
    EXPECT_EQ(ExtractIconA(HINSTANCE(), "C:\\Profile.ico", UINT(-1)), HICON(1));
    HICON fromFile = ExtractIconA(HINSTANCE(), "C:\\Profile.ico", 0);
    EXPECT_EQ(Describe(fromFile), "Profile.ico,0 32x32");
    EXPECT_FALSE(ExtractIconA(HINSTANCE(), "C:\\Profile.ico", 1));
    HICON sized =
        HICON(LoadImageA(HINSTANCE(), "C:\\Profile.ico", IMAGE_ICON, 81, 21, LR_LOADFROMFILE));
    EXPECT_EQ(Describe(sized), "Profile.ico,0 81x21");

    // A library without icons has none; a file that is no module or icon gives 1.
    EXPECT_EQ(ExtractIconA(HINSTANCE(), Library("QwModTestA.dll").c_str(), UINT(-1)), HICON());
    EXPECT_EQ(ExtractIconExA(Library("QwModTestA.dll").c_str(), -1, nullptr, nullptr, 0), 0u);
    test::WriteFile(machine.DriveC() / "notes.txt", "not an icon");
    EXPECT_EQ(ExtractIconA(HINSTANCE(), "C:\\notes.txt", 0), HICON(1));
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(ExtractIconA(HINSTANCE(), "C:\\missing.dll", 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    for (HICON icon : {fromFile, sized}) EXPECT_TRUE(DestroyIcon(icon));
}

}  // namespace
}  // namespace qw
