// A program that makes GDI objects but draws nothing has not loaded cairo, pango or
// fonts; the first drawing call loads them.
#include <gtest/gtest.h>
#include <wingdi.h>

#include <cstring>
#include <fstream>
#include <string>

#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

bool Mapped(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(library) != std::string::npos) return true;
    return false;
}

TEST(LazyLoading, ObjectsAloneLeaveCairoAndPangoUnloaded) {
    TestMachine machine;
    // What the resident manager does before it ever paints a menu.
    HBRUSH frame = CreateSolidBrush(RGB(180, 119, 0));
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 0, &metrics, 0));
    HFONT font = CreateFontIndirectA(&metrics.lfMenuFont);
    HDC dc = CreateCompatibleDC(HDC());
    HBITMAP bitmap = CreateCompatibleBitmap(HDC(), 30, 20);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SelectObject(dc, font);
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    HRGN region = CreateRoundRectRgn(0, 0, 30, 20, 10, 10);
    SelectClipRgn(dc, region);
    MoveToEx(dc, 1, 1, nullptr);
    EXPECT_TRUE(GetSysColorBrush(COLOR_BTNFACE));
    for (const char* library : {"libcairo", "libpango", "libfontconfig", "libqwgdidraw"})
        EXPECT_FALSE(Mapped(library)) << library;

    RECT r{0, 0, 30, 20};
    ASSERT_TRUE(FillRect(dc, &r, frame));
    EXPECT_TRUE(Mapped("libqwgdidraw"));
    EXPECT_TRUE(Mapped("libcairo"));
    SelectObject(dc, old);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteDC(dc);
    for (HGDIOBJ o : {HGDIOBJ(frame), HGDIOBJ(font), HGDIOBJ(bitmap), HGDIOBJ(region)})
        DeleteObject(o);
}

}  // namespace
}  // namespace qw::test
