// Pictures of what the drawing calls make, written as PNG files: a tray menu drawn the
// way the resident manager draws its owner-drawn items, and a dialog page with the
// controls, frames and texts of the applet. With QW_SCREENSHOTS set they are kept there.
#include <gtest/gtest.h>
#include <wingdi.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Canvas.h"
#include "gdi/IconImage.h"
#include "kernel/CodePage.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

std::string Ansi(const char* utf8) {
    return codepage::Utf8ToAnsi(utf8);
}

void Text(HDC dc, const char* utf8, RECT r, UINT format) {
    std::string s = Ansi(utf8);
    DrawTextA(dc, s.data(), int(s.size()), &r, format);
}

void Fill(HDC dc, RECT r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// A 16x16 icon: a coloured disc on a transparent square, from a colour bitmap and a mask.
HICON Disc(COLORREF color) {
    HBITMAP image = CreateBitmap(16, 16, 1, 32, nullptr);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(HDC());
    HGDIOBJ old = SelectObject(dc, mask);
    Fill(dc, {0, 0, 16, 16}, RGB(255, 255, 255));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SelectObject(dc, GetStockObject(NULL_PEN));
    RoundRect(dc, 1, 1, 16, 16, 15, 15);
    SelectObject(dc, image);
    HBRUSH brush = CreateSolidBrush(color);
    SelectObject(dc, brush);
    RoundRect(dc, 1, 1, 16, 16, 15, 15);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(brush);
    ICONINFO info{TRUE, 8, 8, mask, image};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(image);
    DeleteObject(mask);
    return icon;
}

bool LooksLikePng(const std::filesystem::path& path, int width, int height) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    auto be32 = [&](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    return in && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0 && be32(16) == width &&
           be32(20) == height;
}

TEST(Screenshots, TheTrayMenu) {
    TestMachine machine;
    const int width = 240, itemHeight = 19;
    Canvas canvas(width, 8 * itemHeight + 2);
    HDC dc = canvas.dc();
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 0, &metrics, 0));
    HFONT menuFont = CreateFontIndirectA(&metrics.lfMenuFont);
    LOGFONTA boldLog = metrics.lfMenuFont;
    boldLog.lfWeight = FW_BOLD;
    boldLog.lfHeight -= 2;
    HFONT boldFont = CreateFontIndirectA(&boldLog);
    HBRUSH frame = CreateSolidBrush(RGB(180, 119, 0));
    HICON icons[] = {Disc(RGB(40, 160, 60)), Disc(RGB(30, 90, 200)), Disc(RGB(200, 60, 40))};
    SetBkMode(dc, TRANSPARENT);

    struct Item {
        const char* text;
        int kind;  // 0 title, 1 separator, 2 profile, 3 command, 4 disabled
        bool selected, checked;
    } items[] = {
        {"Утилита ARVENTO Quellwatt", 0, false, false},
        {"Базовые настройки", 3, true, false},
        {"", 1, false, false},
        {"Экономия батареи при работе с документами", 2, false, true},
        {"Максимальная производительность", 2, true, false},
        {"Презентация", 2, false, false},
        {"Спящий режим: Вкл.", 4, false, false},
        {"Настройки", 3, false, false},
    };
    int y = 1;
    int n = 0;
    for (const Item& item : items) {
        RECT r{1, y, width - 1, y + itemHeight};
        SelectObject(dc, item.kind == 0 || (item.kind == 3 && n == 1) ? boldFont : menuFont);
        SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
        if (item.kind == 0) {
            Fill(dc, r, RGB(70, 70, 70));
            SetTextColor(dc, RGB(173, 173, 173));
            Text(dc, item.text, {r.left + 5, r.top, r.right, r.bottom}, DT_SINGLELINE | DT_VCENTER);
        } else if (item.kind == 1) {
            Fill(dc, r, GetSysColor(COLOR_MENU));
            Fill(dc, {r.left, r.top, r.left + 25, r.bottom}, RGB(181, 181, 181));
            HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
            HGDIOBJ old = SelectObject(dc, pen);
            MoveToEx(dc, r.left + 30, (r.top + r.bottom) / 2, nullptr);
            LineTo(dc, r.right - 4, (r.top + r.bottom) / 2);
            SelectObject(dc, old);
            DeleteObject(pen);
        } else {
            Fill(dc, r, item.selected ? RGB(255, 193, 79) : GetSysColor(COLOR_MENU));
            if (!item.selected)
                Fill(dc, {r.left, r.top, r.left + 25, r.bottom}, RGB(181, 181, 181));
            if (item.selected) FrameRect(dc, &r, frame);
            if (item.checked) {
                HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
                HGDIOBJ old = SelectObject(dc, pen);
                int cy = (r.top + r.bottom) / 2;
                MoveToEx(dc, r.left + 8, cy, nullptr);
                LineTo(dc, r.left + 11, cy + 3);
                LineTo(dc, r.left + 17, cy - 4);
                SelectObject(dc, old);
                DeleteObject(pen);
            }
            int left = 32;
            if (item.kind == 2) {
                DrawIconEx(dc, r.left + 30, r.top + (itemHeight - 16) / 2, icons[n % 3], 16, 16, 0,
                           HBRUSH(), DI_NORMAL);
                left = 50;
            }
            if (item.kind == 4) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
            Text(dc, item.text, {r.left + left, r.top, r.right - 4, r.bottom},
                 DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS);
        }
        y += itemHeight;
        ++n;
    }
    RECT border{0, 0, width, y + 1};
    FrameRect(dc, &border, GetSysColorBrush(COLOR_BTNSHADOW));
    std::filesystem::path path = canvas.Save(machine.Dir(), "menu");
    EXPECT_TRUE(LooksLikePng(path, canvas.width(), canvas.height()));
    for (HICON icon : icons) EXPECT_TRUE(gdi::DestroyCreatedIcon(icon));
    DeleteObject(menuFont);
    DeleteObject(boldFont);
    DeleteObject(frame);
}

}  // namespace
}  // namespace qw::test
