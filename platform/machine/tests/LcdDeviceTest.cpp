// The ACPI display device "\\.\LCD" of a Tablet PC: its supported levels, its
// brightness on mains and batteries, and setting them.
#include <errhandlingapi.h>
#include <fileapi.h>
#include <gtest/gtest.h>
#include <handleapi.h>
#include <ioapiset.h>
#include <ntddvdeo.h>
#include <winerror.h>

#include <cstring>

#include "HardwareTesting.h"
#include "desktop/server/MachineState.h"

namespace qw::test {
namespace {

constexpr const char* kTablet = "os.tablet = 1\ndisplay.lcd = 1";

HANDLE OpenLcd() {
    return CreateFileA("\\\\.\\LCD", GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, HANDLE());
}

DISPLAY_BRIGHTNESS Query(HANDLE lcd) {
    DISPLAY_BRIGHTNESS b{};
    DWORD returned = 0;
    EXPECT_TRUE(DeviceIoControl(lcd, IOCTL_VIDEO_QUERY_DISPLAY_BRIGHTNESS, nullptr, 0, &b, sizeof b,
                                &returned, nullptr));
    EXPECT_EQ(returned, 3u);
    return b;
}

TEST(LcdDevice, OnlyAMachineWithAnLcdHasTheDevice) {
    TestMachine tm;
    SetLastError(kSentinel);
    EXPECT_EQ(OpenLcd(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST(LcdDevice, ReportsItsLevelsAsBytesAndItsBrightnessForThePowerSource) {
    TestMachine tm(kTablet);
    SetLastError(kSentinel);
    HANDLE lcd = OpenLcd();
    ASSERT_NE(lcd, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));

    BYTE table[256];
    std::memset(table, 0, sizeof table);
    DWORD returned = 0;
    SetLastError(kSentinel);
    ASSERT_TRUE(DeviceIoControl(lcd, IOCTL_VIDEO_QUERY_SUPPORTED_BRIGHTNESS, nullptr, 0, table,
                                sizeof table, &returned, nullptr));
    EXPECT_EQ(GetLastError(), kSentinel);
    EXPECT_EQ(returned, 5u);
    EXPECT_EQ(std::vector<BYTE>(table, table + 6), (std::vector<BYTE>{20, 40, 60, 80, 100, 0}));

    DISPLAY_BRIGHTNESS b = Query(lcd);
    EXPECT_EQ(b.ucDisplayPolicy, DISPLAYPOLICY_AC);
    EXPECT_EQ(b.ucACBrightness, 100);
    EXPECT_EQ(b.ucDCBrightness, 60);
    Rewire(tm, {Set("power.ac", "battery")});
    EXPECT_EQ(Query(lcd).ucDisplayPolicy, DISPLAYPOLICY_DC);
    // A display that reports another policy byte, as some drivers do.
    Rewire(tm, {Set("display.lcd_policy", "3")});
    EXPECT_EQ(Query(lcd).ucDisplayPolicy, DISPLAYPOLICY_BOTH);
    EXPECT_TRUE(CloseHandle(lcd));
}

TEST(LcdDevice, SetsTheLevelsItOffersAndRefusesOthersChangingNothing) {
    TestMachine tm(kTablet);
    HANDLE lcd = OpenLcd();
    ASSERT_NE(lcd, INVALID_HANDLE_VALUE);
    DISPLAY_BRIGHTNESS both{DISPLAYPOLICY_BOTH, 80, 80};
    DWORD returned = 99;
    ASSERT_TRUE(DeviceIoControl(lcd, IOCTL_VIDEO_SET_DISPLAY_BRIGHTNESS, &both, sizeof both,
                                nullptr, 0, &returned, nullptr));
    EXPECT_EQ(returned, 0u);
    DISPLAY_BRIGHTNESS dcOnly{DISPLAYPOLICY_DC, 0, 20};
    ASSERT_TRUE(DeviceIoControl(lcd, IOCTL_VIDEO_SET_DISPLAY_BRIGHTNESS, &dcOnly, sizeof dcOnly,
                                nullptr, 0, &returned, nullptr));
    DISPLAY_BRIGHTNESS now = Query(lcd);
    EXPECT_EQ(now.ucACBrightness, 80);
    EXPECT_EQ(now.ucDCBrightness, 20);
    // The machine keeps what the display was told.
    desktop::server::MachineState saved(tm.Dir() / "machine.ini");
    EXPECT_EQ(saved.Facts().lcdAc, 80u);
    EXPECT_EQ(saved.Facts().lcdDc, 20u);

    struct Refused {
        const char* name;
        DISPLAY_BRIGHTNESS b;
        DWORD size;
    } cases[] = {
        {"a level the display lacks", {DISPLAYPOLICY_AC, 50, 50}, 3},
        {"no policy", {0, 40, 40}, 3},
        {"two bytes", {DISPLAYPOLICY_BOTH, 40, 40}, 2},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(kSentinel);
        EXPECT_FALSE(DeviceIoControl(lcd, IOCTL_VIDEO_SET_DISPLAY_BRIGHTNESS,
                                     const_cast<DISPLAY_BRIGHTNESS*>(&c.b), c.size, nullptr, 0,
                                     &returned, nullptr));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    EXPECT_EQ(Query(lcd).ucACBrightness, 80);

    BYTE small[4];
    SetLastError(kSentinel);
    EXPECT_FALSE(DeviceIoControl(lcd, IOCTL_VIDEO_QUERY_SUPPORTED_BRIGHTNESS, nullptr, 0, small,
                                 sizeof small, &returned, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    DISPLAY_BRIGHTNESS into;
    EXPECT_FALSE(DeviceIoControl(lcd, IOCTL_VIDEO_QUERY_DISPLAY_BRIGHTNESS, nullptr, 0, &into, 2,
                                 &returned, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    CloseHandle(lcd);
}

}  // namespace
}  // namespace qw::test
