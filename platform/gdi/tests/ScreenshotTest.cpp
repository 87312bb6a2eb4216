// Pictures of what the drawing calls make, written as PNG files: a tray menu drawn the
// way the resident manager draws its owner-drawn items, and a dialog page with the
// controls, frames and texts of the applet. With QW_SCREENSHOTS set they are kept there.
#include <gtest/gtest.h>
#include <wingdi.h>
#include <winuser.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Canvas.h"
#include "kernel/CodePage.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

// Draws a tray menu, a settings page and a line of Japanese text on a canvas, saves each as a PNG
// file and checks the file's signature and size; the last two also check pixels. Texts stand in
// the source as UTF-8 and pass through Ansi before DrawTextA gets them. Text, Fill, Disc and Log
// wrap the GDI steps the pictures share. Drawing order matters, because later calls paint over
// earlier ones and Save has to come last.
std::string Ansi(const char* utf8) {
    return codepage::Utf8ToAnsi(utf8);
}

// The rectangle is taken by value because DrawTextA wants a pointer to one it may write to. The
// length is in bytes, not characters, which matters in a double-byte code page. Without
// DT_NOPREFIX an "&" is not printed but underlines the letter after it.
void Text(HDC dc, const char* utf8, RECT r, UINT format) {
    std::string s = Ansi(utf8);
    DrawTextA(dc, s.data(), int(s.size()), &r, format);
}

// FillRect takes the brush as an argument, so it is never selected into the DC and can be deleted
// straight away.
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
    // In an icon mask white means transparent and black means opaque. The mask starts all white,
    // and the black disc then marks the part that shows.
    Fill(dc, {0, 0, 16, 16}, RGB(255, 255, 255));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SelectObject(dc, GetStockObject(NULL_PEN));
    // The corner ellipses are as wide and high as the 15 x 15 rectangle, so the four curves meet
    // and form a disc.
    RoundRect(dc, 1, 1, 16, 16, 15, 15);
    SelectObject(dc, image);
    HBRUSH brush = CreateSolidBrush(color);
    SelectObject(dc, brush);
    // Same coordinates and still the null pen, so the coloured disc covers the same pixels as the
    // black one in the mask.
    RoundRect(dc, 1, 1, 16, 16, 15, 15);
    // Takes the image out of the DC before the icon is made from it. The DC goes next, because the
    // brush is still selected there and is deleted after it.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(brush);
    ICONINFO info{TRUE, 8, 8, mask, image};
    // CreateIconIndirect copies both bitmaps, so they are deleted here. The icon belongs to the
    // caller, who must call DestroyIcon.
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(image);
    DeleteObject(mask);
    return icon;
}

// A PNG file starts with an 8-byte signature, then the header chunk's length and type, 4 bytes
// each, so the width is at byte 16 and the height at byte 20. A missing file or one shorter than
// 24 bytes leaves the stream failed, and the result is false.
bool LooksLikePng(const std::filesystem::path& path, int width, int height) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // PNG numbers have the high byte first: 00 00 00 F0 is 240.
    auto be32 = [&](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    return in && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0 && be32(16) == width &&
           be32(20) == height;
}

TEST(Screenshots, TheTrayMenu) {
    TestMachine machine;
    const int width = 240, itemHeight = 19;
    // Eight rows of 19 pixels plus one border row above and below make 154. The 8 is the number of
    // entries in items and has to change with it.
    Canvas canvas(width, 8 * itemHeight + 2);
    HDC dc = canvas.dc();
    NONCLIENTMETRICSA metrics{};
    // The size must be filled in before the call, as it tells the system which layout of the
    // structure it gets.
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 0, &metrics, 0));
    HFONT menuFont = CreateFontIndirectA(&metrics.lfMenuFont);
    LOGFONTA boldLog = metrics.lfMenuFont;
    boldLog.lfWeight = FW_BOLD;
    // A negative lfHeight gives the character height, so with one such as -11 subtracting 2 makes
    // the bold font larger, not smaller.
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
        // Bold goes to the title and to the command at index 1; the other command, at index 7,
        // keeps the menu font.
        SelectObject(dc, item.kind == 0 || (item.kind == 3 && n == 1) ? boldFont : menuFont);
        // Set afresh for each row, so the title's or a disabled row's grey does not carry over to
        // the next.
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
            // A selected row has no grey strip on the left, because its highlight runs over the
            // full width.
            if (!item.selected)
                Fill(dc, {r.left, r.top, r.left + 25, r.bottom}, RGB(181, 181, 181));
            // The frame follows the fill, which would otherwise cover it.
            if (item.selected) FrameRect(dc, &r, frame);
            if (item.checked) {
                HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
                HGDIOBJ old = SelectObject(dc, pen);
                // The checked row has index 3, so its top is 1 + 3 * 19 = 58 and cy is 67. The
                // tick runs (9,67), (12,70), (18,63), inside the 25-pixel strip.
                int cy = (r.top + r.bottom) / 2;
                MoveToEx(dc, r.left + 8, cy, nullptr);
                LineTo(dc, r.left + 11, cy + 3);
                LineTo(dc, r.left + 17, cy - 4);
                SelectObject(dc, old);
                DeleteObject(pen);
            }
            int left = 32;
            if (item.kind == 2) {
                // The profiles have indexes 3, 4 and 5, so n % 3 gives them icons 0, 1 and 2. A
                // 16-pixel icon in a 19-pixel row starts one pixel down.
                DrawIconEx(dc, r.left + 30, r.top + (itemHeight - 16) / 2, icons[n % 3], 16, 16, 0,
                           HBRUSH(), DI_NORMAL);
                // The icon takes 30 to 46 from the row's left edge, so the text moves from 32 to
                // 50.
                left = 50;
            }
            if (item.kind == 4) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
            Text(dc, item.text, {r.left + left, r.top, r.right - 4, r.bottom},
                 DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS);
        }
        y += itemHeight;
        ++n;
    }
    // After eight rows y is 1 + 8 * 19 = 153, so the border's bottom of 154 is the canvas height.
    RECT border{0, 0, width, y + 1};
    FrameRect(dc, &border, GetSysColorBrush(COLOR_BTNSHADOW));
    std::filesystem::path path = canvas.Save(machine.Dir(), "menu");
    EXPECT_TRUE(LooksLikePng(path, canvas.width(), canvas.height()));
    for (HICON icon : icons) EXPECT_TRUE(DestroyIcon(icon));
    DeleteObject(menuFont);
    DeleteObject(boldFont);
    DeleteObject(frame);
}

// Callers pass a negative height, which asks for a character height rather than a cell height. The
// structure starts zeroed and at most LF_FACESIZE - 1 bytes are copied, so a face name that is too
// long is cut but still terminated.
LOGFONTA Log(const char* face, LONG height, LONG weight) {
    LOGFONTA log{};
    log.lfHeight = height;
    log.lfWeight = weight;
    log.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(log.lfFaceName, face, LF_FACESIZE - 1);
    return log;
}

// A settings page as the applet draws it: a rounded window region with a square corner,
// two panels, two-pixel frame lines, captions, a word-wrapped description, buttons,
// check boxes, a focus rectangle and the size grip.
TEST(Screenshots, ASettingsPage) {
    TestMachine machine;
    const int width = 400, height = 300;
    Canvas canvas(width, height, GetSysColor(COLOR_BTNFACE));
    HDC dc = canvas.dc();

    HRGN shape = CreateRoundRectRgn(0, 0, width, height - 30, 45, 45);
    HRGN corner = CreateRectRgn(0, 0, 45, 45);
    // The square covers the whole top left curve, which reaches 22.5 pixels in; the other three
    // corners stay round.
    CombineRgn(shape, shape, corner, RGN_OR);
    HBRUSH outer = CreateSolidBrush(RGB(135, 201, 196));
    FillRgn(dc, shape, outer);
    SelectClipRgn(dc, shape);
    Fill(dc, {9, 80, width - 10, height - 41}, RGB(185, 223, 220));
    // The shape ends at y = 270 and the buttons start at 273, so a clip left in place would hide
    // them.
    SelectClipRgn(dc, HRGN());

    LOGFONTA dialogLog = Log("MS Sans Serif", -11, FW_NORMAL);
    LOGFONTA titleLog = Log("MS Sans Serif", -13, FW_BOLD);
    HFONT dialog = CreateFontIndirectA(&dialogLog);
    HFONT title = CreateFontIndirectA(&titleLog);
    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, title);
    Text(dc, "Базовые настройки", {50, 14, width - 20, 34}, DT_SINGLELINE | DT_VCENTER);
    SelectObject(dc, dialog);
    Text(dc,
         "Параметры яркости дисплея, управления процессором и охлаждением, а также время до "
         "отключения монитора и жёсткого диска для выбранного профиля.",
         {50, 36, width - 20, 78}, DT_WORDBREAK);

    HPEN light = CreatePen(PS_SOLID, 2, RGB(172, 172, 172));
    HPEN dark = CreatePen(PS_SOLID, 2, RGB(120, 156, 153));
    HGDIOBJ oldPen = SelectObject(dc, light);
    MoveToEx(dc, 24, 102, nullptr);
    LineTo(dc, width - 24, 102);
    LineTo(dc, width - 24, 190);
    SelectObject(dc, dark);
    // Changing the pen does not move the current position. The dark lines go on from the lower
    // right corner, along the bottom and up the left side to where the light ones began.
    LineTo(dc, 24, 190);
    LineTo(dc, 24, 102);
    SelectObject(dc, oldPen);
    Fill(dc, {26, 104, width - 26, 189}, GetSysColor(COLOR_WINDOW));

    struct Row {
        const char* text;
        UINT state;
    } rows[] = {{"&Яркость по уровню заряда батареи", DFCS_BUTTONCHECK | DFCS_CHECKED},
                {"Снижать частоту процессора при простое", DFCS_BUTTONCHECK},
                {"Охлаждение: бесшумное", DFCS_BUTTONRADIO | DFCS_CHECKED},
                {"Охлаждение: производительное", DFCS_BUTTONRADIO}};
    int y = 110;
    for (const Row& row : rows) {
        // Rows start at 110, 129, 148 and 167, so the last ends at 180, above the white panel's
        // bottom of 189.
        RECT box{34, y, 47, y + 13};
        DrawFrameControl(dc, &box, DFC_BUTTON, row.state);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        Text(dc, row.text, {54, y, width - 30, y + 13},
             DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        y += 19;
    }
    RECT focus{52, 110, 250, 124};
    // DrawFocusRect inverts what is already there, so it comes after the panel and the row's text.
    DrawFocusRect(dc, &focus);

    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    Text(dc, "<- Экономия ресурса", {25, 196, 200, 210}, DT_SINGLELINE);
    Text(dc, "Высокая производительность ->", {200, 196, width - 25, 210},
         DT_SINGLELINE | DT_RIGHT);

    const char* buttons[] = {"OK", "Отмена", "&Применить"};
    for (int i = 0; i < 3; ++i) {
        // The left edges are 130, 210 and 290. Each button is 75 wide, which leaves gaps of 5.
        RECT b{width - 270 + i * 80, height - 27, width - 270 + i * 80 + 75, height - 4};
        DrawFrameControl(dc, &b, DFC_BUTTON, DFCS_BUTTONPUSH | (i == 1 ? DFCS_PUSHED : 0));
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        if (i == 1) b = {b.left + 1, b.top + 1, b.right + 1, b.bottom + 1};  // pushed in
        Text(dc, buttons[i], b, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    RECT grip{width - 20, height - 20, width, height};
    DrawFrameControl(dc, &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);

    std::filesystem::path path = canvas.Save(machine.Dir(), "page");
    EXPECT_TRUE(LooksLikePng(path, width, height));
    // What the picture must show: the square corner, the cut ones, the panel.
    EXPECT_EQ(canvas.At(0, 0), RGB(135, 201, 196));
    // The cut corner shows the canvas background, as FillRgn painted nothing outside the shape.
    EXPECT_EQ(canvas.At(width - 1, 0), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(canvas.At(width / 2, 150), GetSysColor(COLOR_WINDOW));
    // The two-pixel line at y = 102 has its extra pixel above, so it covers rows 101 and 102.
    EXPECT_EQ(canvas.At(width / 2, 101), RGB(172, 172, 172));
    for (HGDIOBJ o : {HGDIOBJ(shape), HGDIOBJ(corner), HGDIOBJ(outer), HGDIOBJ(dialog),
                      HGDIOBJ(title), HGDIOBJ(light), HGDIOBJ(dark)})
        DeleteObject(o);
}

// The initialisation wizard's text on a Japanese machine, in Tahoma 8 as its dialogs ask.
TEST(Screenshots, JapaneseText) {
    // Code page 932 has two-byte codes for the kanji and kana below. In a Western code page they
    // would be lost before DrawTextA saw them.
    TestMachine machine("os.codepage = 932\n");
    Canvas canvas(300, 60, GetSysColor(COLOR_BTNFACE));
    LOGFONTA log = Log("Tahoma", -11, FW_NORMAL);
    HFONT font = CreateFontIndirectA(&log);
    SelectObject(canvas.dc(), font);
    SetBkMode(canvas.dc(), TRANSPARENT);
    Text(canvas.dc(), "ARVENTO Quellwatt 初期化ウィザード", {10, 8, 290, 24}, DT_SINGLELINE);
    Text(canvas.dc(), "初期状態に戻すには［次へ］をクリックしてください。", {10, 28, 290, 56},
         DT_WORDBREAK);
    // A lower bound is enough here: blank output fails, while the exact count may vary with the
    // glyphs.
    EXPECT_GT(canvas.DarkPixels({10, 8, 290, 56}), 200);
    EXPECT_TRUE(LooksLikePng(canvas.Save(machine.Dir(), "japanese"), 300, 60));
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

}  // namespace
}  // namespace qw::test
