// AQWMain.rc as the program carries it: the string table in the machine's code page, and
// the program's icon, both loaded by number and read from AQWMain.exe's file.
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <shellapi.h>
#include <winuser.h>

#include <string>

#include "kernel/IconImage.h"
#include "kernel/Icons.h"
#include "kernel/WinPath.h"
#include "resource.h"
#include "testsupport/TestMachine.h"

namespace aqwmain::test {
namespace {

TEST(ProgramResources, TheStringsComeInCodePage1251WithTheirBlanks) {
    qw::test::TestMachine machine;
    char text[256];
    // This test program carries AQWMain.rc too.
    HINSTANCE program = GetModuleHandleA(nullptr);
    ASSERT_EQ(LoadStringA(program, IDS_CAPTION, text, sizeof text), 25);
    EXPECT_EQ(std::string(text), "\xD3\xF2\xE8\xEB\xE8\xF2\xE0 ARVENTO Quellwatt");
    int n = LoadStringA(program, IDS_PEAK_SHIFT_REFUSED, text, sizeof text);
    ASSERT_GT(n, 2);
    EXPECT_EQ(std::string(text + n - 3), ".  ");
    EXPECT_NE(std::string(text).find("\"\xC1\xE0\xF2\xE0\xF0\xE5\xFF"), std::string::npos);
    for (UINT id : {IDS_NOT_SUPPORTED_OS, IDS_ALREADY_RUNNING, IDS_NO_COMMON_MODULES})
        EXPECT_GT(LoadStringA(program, id, text, sizeof text), 0) << id;
}

TEST(ProgramResources, TheProgramsIconIsInItsFile) {
    qw::test::TestMachine machine;
    std::string exe = qw::paths::ToWindows(qw::test::BinDir() / "AQWMain.exe");
    EXPECT_EQ(ExtractIconA(HINSTANCE(), exe.c_str(), UINT(-1)), HICON(7u));
    HICON large = HICON(), small = HICON();
    ASSERT_EQ(ExtractIconExA(exe.c_str(), 0, &large, &small, 1), 1u);
    qw::icons::Identity identity;
    ASSERT_TRUE(qw::icons::Describe(large, &identity));
    EXPECT_EQ(identity.source, "AQWMain.exe,-128");
    qw::images::Image image;
    ASSERT_TRUE(qw::icons::IconPixels(small, &image));
    EXPECT_EQ(image.width, 16);
    DestroyIcon(large);
    DestroyIcon(small);

    HICON own = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDR_MAINFRAME));
    ASSERT_TRUE(qw::icons::IconPixels(own, &image));
    EXPECT_EQ(image.width, 32);
}

}  // namespace
}  // namespace aqwmain::test
