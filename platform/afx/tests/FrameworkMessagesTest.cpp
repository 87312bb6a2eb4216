// The message-map entries of control colours, system keys, activation, size limits,
// scrolling and the machine's colours and visual style hand their handlers the
// parameters unpacked, and the handler's answer is the message's.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/TestMachine.h"

namespace {

std::vector<std::string> heard;
HBRUSH answer;

class CColourFrame : public CFrameWnd {
protected:
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
        heard.push_back("ctlcolor " + std::to_string(kind) + (dc != nullptr ? " dc" : " none") +
                        (wnd == this      ? " self"
                         : wnd != nullptr ? " other"
                                          : " none"));
        dc->SetTextColor(RGB(1, 2, 3));
        return answer;
    }
    afx_msg void OnSysKeyDown(UINT key, UINT repeat, UINT flags) {
        heard.push_back("syskeydown " + std::to_string(key) + " " + std::to_string(repeat) + " " +
                        std::to_string(flags));
    }
    afx_msg void OnSysKeyUp(UINT key, UINT repeat, UINT flags) {
        heard.push_back("syskeyup " + std::to_string(key) + " " + std::to_string(repeat) + " " +
                        std::to_string(flags));
    }
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized) {
        heard.push_back("activate " + std::to_string(state) +
                        (other == nullptr ? " none"
                         : other == this  ? " self"
                                          : " other") +
                        " " + std::to_string(minimized));
    }
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* mmi) {
        heard.push_back("minmax");
        mmi->ptMinTrackSize = CPoint(320, 200);
    }
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
        heard.push_back("hscroll " + std::to_string(code) + " " + std::to_string(pos) +
                        (bar == nullptr ? " none" : " bar"));
    }
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
        heard.push_back("vscroll " + std::to_string(code) + " " + std::to_string(pos) +
                        (bar == nullptr ? " none" : " bar"));
    }
    afx_msg void OnSysColorChange() { heard.push_back("syscolorchange"); }
    afx_msg LRESULT OnThemeChanged() {
        heard.push_back("themechanged");
        return 7;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColourFrame, CFrameWnd)
ON_WM_CTLCOLOR()
ON_WM_SYSKEYDOWN()
ON_WM_SYSKEYUP()
ON_WM_ACTIVATE()
ON_WM_GETMINMAXINFO()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_SYSCOLORCHANGE()
ON_WM_THEMECHANGED()
END_MESSAGE_MAP()

constexpr LPARAM Words(int low, int high) {
    return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(low)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16));
}

class FrameworkMessages : public ::testing::Test {
protected:
    void SetUp() override {
        heard.clear();
        frame = new CColourFrame;
        ASSERT_TRUE(frame->Create(nullptr, "Colours", WS_POPUP, CRect(0, 0, 50, 50)));
        heard.clear();
    }
    void TearDown() override {
        if (frame != nullptr) frame->DestroyWindow();
    }
    LRESULT Send(UINT message, WPARAM w, LPARAM l) { return frame->SendMessage(message, w, l); }
    WPARAM Handle(HDC dc) { return static_cast<WPARAM>(dc.value); }
    LPARAM Handle(HWND wnd) { return static_cast<LPARAM>(wnd.value); }

    qw::test::TestMachine machine;
    CColourFrame* frame = nullptr;
};

TEST_F(FrameworkMessages, EveryControlColourMessageReachesOnCtlColorWithItsKind) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBrush brush(RGB(10, 20, 30));
    answer = brush;
    for (UINT kind = CTLCOLOR_MSGBOX; kind <= CTLCOLOR_STATIC; ++kind)
        EXPECT_EQ(Send(WM_CTLCOLORMSGBOX + kind, Handle(dc), Handle(frame->m_hWnd)),
                  static_cast<LRESULT>(brush.m_hObject.value));
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));  // the handler set it on the control's DC
    EXPECT_EQ(heard, (std::vector<std::string>{"ctlcolor 0 dc self", "ctlcolor 1 dc self",
                                               "ctlcolor 2 dc self", "ctlcolor 3 dc self",
                                               "ctlcolor 4 dc self", "ctlcolor 5 dc self",
                                               "ctlcolor 6 dc self"}));
}

TEST_F(FrameworkMessages, SystemKeysActivationLimitsAndScrolling) {
    Send(WM_SYSKEYDOWN, VK_MENU, Words(1, 0x2038));  // Alt: context bit and scan code 0x38
    Send(WM_SYSKEYUP, VK_MENU, Words(1, 0xC038));
    Send(WM_ACTIVATE, Words(WA_CLICKACTIVE, 0), Handle(frame->m_hWnd));
    Send(WM_ACTIVATE, Words(WA_INACTIVE, 1), 0);
    MINMAXINFO mmi{};
    Send(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    EXPECT_EQ(mmi.ptMinTrackSize.x, 320);
    EXPECT_EQ(mmi.ptMinTrackSize.y, 200);
    Send(WM_HSCROLL, static_cast<WPARAM>(Words(SB_THUMBTRACK, 40000)), Handle(frame->m_hWnd));
    Send(WM_VSCROLL, static_cast<WPARAM>(Words(SB_LINEDOWN, 0)), 0);
    EXPECT_EQ(heard, (std::vector<std::string>{"syskeydown 18 1 8248", "syskeyup 18 1 49208",
                                               "activate 2 self 0", "activate 0 none 1", "minmax",
                                               "hscroll 5 40000 bar", "vscroll 1 0 none"}));
}

TEST_F(FrameworkMessages, ColourAndStyleChangesAndTheirAnswers) {
    EXPECT_EQ(Send(WM_SYSCOLORCHANGE, 0, 0), 0);
    EXPECT_EQ(Send(WM_THEMECHANGED, 0, 0), 7);
    EXPECT_EQ(heard, (std::vector<std::string>{"syscolorchange", "themechanged"}));
}

}  // namespace
