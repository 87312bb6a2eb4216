// A framework window that paints push buttons in their four states and a size grip
// through CPaintDC, in the visual style when one is in force and in the classic look
// when not, as the product's own painting does; checked in the window's surface and
// kept as a screenshot.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <stringapiset.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gdi/Png.h"
#include "testsupport/TestMachine.h"
#include "user/WindowSurface.h"

namespace {

constexpr int kWidth = 400, kHeight = 80;
const char16_t* const kLabels[] = {u"Обычная", u"Под мышью", u"Нажата", u"Недоступна"};

CRect ButtonRect(int i) {
    return CRect(10 + 95 * i, 10, 10 + 95 * i + 85, 33);
}

class CThemedPanel : public CFrameWnd {
protected:
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }  // OnPaint covers the whole client area
    afx_msg void OnPaint() {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, GetSysColor(COLOR_3DFACE));
        CGdiObject* oldFont = dc.SelectStockObject(DEFAULT_GUI_FONT);
        HTHEME button = OpenThemeData(m_hWnd, u"Button");
        for (int i = 0; i < 4; ++i) {
            CRect r = ButtonRect(i);
            if (button) {
                DrawThemeBackground(button, dc, BP_PUSHBUTTON, PBS_NORMAL + i, &r, nullptr);
                CRect content;
                GetThemeBackgroundContentRect(button, dc, BP_PUSHBUTTON, PBS_NORMAL + i, &r,
                                              &content);
                DrawThemeText(button, dc, BP_PUSHBUTTON, PBS_NORMAL + i, kLabels[i], -1,
                              DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, &content);
            } else {
                UINT state =
                    DFCS_BUTTONPUSH | (i == 2 ? DFCS_PUSHED : 0) | (i == 3 ? DFCS_INACTIVE : 0);
                dc.DrawFrameControl(&r, DFC_BUTTON, state);
                char text[64] = {};
                WideCharToMultiByte(CP_ACP, 0, kLabels[i], -1, text, sizeof text, nullptr, nullptr);
                dc.SetBkMode(TRANSPARENT);
                dc.SetTextColor(GetSysColor(i == 3 ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
                dc.DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
        }
        if (button) CloseThemeData(button);
        CRect grip(client.right - 20, client.bottom - 20, client.right, client.bottom);
        if (HTHEME status = OpenThemeData(m_hWnd, u"Status")) {
            DrawThemeBackground(status, dc, SP_GRIPPER, 0, &grip, nullptr);
            CloseThemeData(status);
        } else {
            dc.DrawFrameControl(&grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
        }
        dc.SelectObject(oldFont);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThemedPanel, CFrameWnd)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
END_MESSAGE_MAP()

COLORREF At(HWND top, int x, int y) {
    uint32_t p = 0xFFFFFFFF;
    EXPECT_TRUE(qw::user::ReadSurfacePixel(top, x, y, &p)) << x << "," << y;
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Paints the panel and writes its surface as NAME.png beside the machine, and into the
// folder QW_SCREENSHOTS names when it is set.
HWND PaintedPanel(const qw::test::TestMachine& machine, const std::string& name) {
    auto* panel = new CThemedPanel;
    EXPECT_TRUE(
        panel->Create(nullptr, "Panel", WS_POPUP | WS_VISIBLE, CRect(0, 0, kWidth, kHeight)));
    panel->UpdateWindow();
    qw::gdi::PixelBuffer pixels{};
    EXPECT_TRUE(qw::user::SurfaceFor(panel->m_hWnd, &pixels));
    std::filesystem::path png = machine.Dir() / (name + ".png");
    EXPECT_TRUE(qw::gdi::WritePng(pixels, png.string()));
    if (const char* keep = std::getenv("QW_SCREENSHOTS"); keep != nullptr && *keep != '\0') {
        std::filesystem::create_directories(keep);
        std::filesystem::copy_file(png, std::filesystem::path(keep) / ("uxtheme-" + name + ".png"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    return panel->m_hWnd;
}

constexpr COLORREF kFace = RGB(236, 233, 216);
constexpr COLORREF kBorder = RGB(0, 60, 116);

int Dark(HWND top, const CRect& r, COLORREF ink) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (At(top, x, y) == ink) ++n;
    return n;
}

TEST(ThemedPanel, ButtonsInFourStatesAndTheGripInTheVisualStyle) {
    qw::test::TestMachine machine;
    HWND top = PaintedPanel(machine, "themed-buttons");
    for (int i = 0; i < 4; ++i) {
        CRect r = ButtonRect(i);
        EXPECT_EQ(At(top, r.left, r.top), kFace) << i;  // round corners
        EXPECT_EQ(At(top, r.CenterPoint().x, r.top), i == 3 ? RGB(201, 199, 186) : kBorder) << i;
    }
    EXPECT_EQ(At(top, ButtonRect(1).left + 1, 20), RGB(248, 179, 48));  // the hot ring
    EXPECT_EQ(At(top, ButtonRect(0).left + 1, 11), RGB(255, 255, 255));
    EXPECT_EQ(At(top, ButtonRect(2).left + 1, 11), RGB(209, 204, 193));  // pressed: darker top
    // Text: black on the three that work, grey on the disabled one, inside each button.
    for (int i = 0; i < 3; ++i) EXPECT_GT(Dark(top, ButtonRect(i), RGB(0, 0, 0)), 20) << i;
    EXPECT_EQ(Dark(top, ButtonRect(3), RGB(0, 0, 0)), 0);
    EXPECT_GT(Dark(top, ButtonRect(3), RGB(161, 161, 146)), 20);
    // The grip's dots, the corner pixel itself left to the face.
    EXPECT_EQ(At(top, kWidth - 4, kHeight - 4), RGB(184, 180, 163));
    EXPECT_EQ(At(top, kWidth - 2, kHeight - 2), RGB(255, 255, 255));
    EXPECT_EQ(At(top, kWidth - 1, kHeight - 2), kFace);
    DestroyWindow(top);
}

TEST(ThemedPanel, TheClassicLookWhenTheMachineIsSetToIt) {
    qw::test::TestMachine machine("display.visual_style = classic");
    HWND top = PaintedPanel(machine, "classic-buttons");
    for (int i = 0; i < 4; ++i) {
        CRect r = ButtonRect(i);
        EXPECT_EQ(Dark(top, r, kBorder), 0) << i;  // nothing of the style
        EXPECT_EQ(At(top, r.CenterPoint().x, r.CenterPoint().y + 8), kFace) << i;
    }
    // Raised buttons end in the dark shadow; the pressed one is sunk.
    EXPECT_EQ(At(top, ButtonRect(0).right - 1, ButtonRect(0).bottom - 1),
              GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_NE(At(top, ButtonRect(2).right - 1, ButtonRect(2).bottom - 1),
              GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_GT(Dark(top, ButtonRect(0), RGB(0, 0, 0)), 20);
    EXPECT_GT(Dark(top, ButtonRect(3), GetSysColor(COLOR_GRAYTEXT)), 20);
    // The classic grip's diagonal reaches the corner.
    EXPECT_EQ(At(top, kWidth - 1, kHeight - 2), GetSysColor(COLOR_BTNSHADOW));
    DestroyWindow(top);
}

}  // namespace
