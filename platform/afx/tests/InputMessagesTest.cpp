// The message-map entries of painting, owner-drawn items, the mouse, the keyboard,
// focus, size and place hand their handlers the parameters unpacked.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/TestMachine.h"

namespace {

constexpr int kHitClient = 1;  // HTCLIENT
std::vector<std::string> heard;

std::string Point(CPoint p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

class CInputFrame : public CFrameWnd {
protected:
    afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
        heard.push_back("measure " + std::to_string(id) + " item " + std::to_string(mis->itemID));
        mis->itemWidth = 120;
        mis->itemHeight = 19;
    }
    afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
        // The item's DC as an object: the owner draws through it.
        CDC* dc = CDC::FromHandle(dis->hDC);
        dc->FillSolidRect(&dis->rcItem, RGB(0, 0, 128));
        heard.push_back("draw " + std::to_string(id) + " item " + std::to_string(dis->itemID) +
                        " state " + std::to_string(dis->itemState));
    }
    afx_msg BOOL OnEraseBkgnd(CDC* dc) {
        heard.push_back(std::string("erase ") + (dc != nullptr ? "dc" : "none"));
        return TRUE;
    }
    afx_msg void OnPaint() { heard.push_back("paint"); }
    afx_msg void OnLButtonDown(UINT flags, CPoint p) {
        heard.push_back("lbuttondown " + std::to_string(flags) + " " + Point(p));
    }
    afx_msg void OnLButtonUp(UINT flags, CPoint p) {
        heard.push_back("lbuttonup " + std::to_string(flags) + " " + Point(p));
    }
    afx_msg void OnLButtonDblClk(UINT flags, CPoint p) {
        heard.push_back("lbuttondblclk " + std::to_string(flags) + " " + Point(p));
    }
    afx_msg void OnRButtonDown(UINT flags, CPoint p) {
        heard.push_back("rbuttondown " + std::to_string(flags) + " " + Point(p));
    }
    afx_msg void OnRButtonUp(UINT flags, CPoint p) {
        heard.push_back("rbuttonup " + std::to_string(flags) + " " + Point(p));
    }
    afx_msg void OnMouseMove(UINT flags, CPoint p) {
        heard.push_back("mousemove " + std::to_string(flags) + " " + Point(p));
    }
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint p) {
        heard.push_back("wheel " + std::to_string(flags) + " " + std::to_string(delta) + " " +
                        Point(p));
        return TRUE;
    }
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags) {
        heard.push_back("keydown " + std::to_string(key) + " " + std::to_string(repeat) + " " +
                        std::to_string(flags));
    }
    afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags) {
        heard.push_back("keyup " + std::to_string(key) + " " + std::to_string(repeat) + " " +
                        std::to_string(flags));
    }
    afx_msg void OnChar(UINT ch, UINT repeat, UINT flags) {
        heard.push_back("char " + std::to_string(ch) + " " + std::to_string(repeat) + " " +
                        std::to_string(flags));
    }
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message) {
        heard.push_back(std::string("setcursor ") + (wnd == this ? "self" : "other") + " " +
                        std::to_string(static_cast<int>(hit)) + " " + std::to_string(message));
        return TRUE;
    }
    afx_msg void OnSetFocus(CWnd* old) {
        heard.push_back(std::string("setfocus ") + (old == nullptr ? "none" : "a window"));
    }
    afx_msg void OnKillFocus(CWnd* next) {
        heard.push_back(std::string("killfocus ") + (next == this ? "self" : "other"));
    }
    afx_msg void OnSize(UINT type, int cx, int cy) {
        heard.push_back("size " + std::to_string(type) + " " + std::to_string(cx) + "x" +
                        std::to_string(cy));
    }
    afx_msg void OnMove(int x, int y) {
        heard.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CInputFrame, CFrameWnd)
ON_WM_MEASUREITEM()
ON_WM_DRAWITEM()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_MOUSEWHEEL()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_CHAR()
ON_WM_SETCURSOR()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_SIZE()
ON_WM_MOVE()
END_MESSAGE_MAP()

constexpr LPARAM Words(int low, int high) {
    return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(low)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16));
}

class InputMessages : public ::testing::Test {
protected:
    void SetUp() override {
        heard.clear();
        frame = new CInputFrame;
        ASSERT_TRUE(frame->Create(nullptr, "Input", WS_POPUP, CRect(0, 0, 50, 50)));
        heard.clear();
    }
    void TearDown() override {
        if (frame != nullptr) frame->DestroyWindow();
    }
    LRESULT Send(UINT message, WPARAM w, LPARAM l) { return frame->SendMessage(message, w, l); }

    qw::test::TestMachine machine;
    CInputFrame* frame = nullptr;
};

TEST_F(InputMessages, OwnerDrawnItemsGetTheirIdAndRecord) {
    MEASUREITEMSTRUCT mis{ODT_MENU, 0, 401, 0, 0, 7};
    EXPECT_EQ(Send(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis)), TRUE);
    EXPECT_EQ(mis.itemWidth, 120u);
    EXPECT_EQ(mis.itemHeight, 19u);

    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(30, 20, 1, 32, nullptr));
    CBitmap* old = dc.SelectObject(&bitmap);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = 1001;
    dis.itemID = 3;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ODS_SELECTED | ODS_FOCUS;
    dis.hDC = dc;
    dis.rcItem = CRect(2, 2, 12, 12);
    EXPECT_EQ(Send(WM_DRAWITEM, 1001, reinterpret_cast<LPARAM>(&dis)), TRUE);
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 128));
    EXPECT_EQ(CDC::FromHandle(dc), &dc);  // the owner got our own object
    dc.SelectObject(old);

    CDC* erase = &dc;
    EXPECT_EQ(Send(WM_ERASEBKGND, static_cast<WPARAM>(erase->m_hDC.value), 0), TRUE);
    EXPECT_EQ(Send(WM_PAINT, 0, 0), 0);
    EXPECT_EQ(heard, (std::vector<std::string>{"measure 0 item 401", "draw 1001 item 3 state 17",
                                               "erase dc", "paint"}));
}

TEST_F(InputMessages, MouseMessagesGetTheirKeysAndSignedPoint) {
    Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, Words(10, 20));
    Send(WM_LBUTTONUP, 0, Words(-3, 7));
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, Words(1, 1));
    Send(WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, Words(4, -5));
    Send(WM_RBUTTONUP, 0, Words(4, 5));
    Send(WM_MOUSEMOVE, 0, Words(32767, -32768));
    EXPECT_EQ(
        Send(WM_MOUSEWHEEL, static_cast<WPARAM>(Words(MK_CONTROL, -WHEEL_DELTA)), Words(300, 400)),
        TRUE);
    EXPECT_EQ(heard, (std::vector<std::string>{"lbuttondown 5 10,20", "lbuttonup 0 -3,7",
                                               "lbuttondblclk 1 1,1", "rbuttondown 10 4,-5",
                                               "rbuttonup 0 4,5", "mousemove 0 32767,-32768",
                                               "wheel 8 -120 300,400"}));
}

TEST_F(InputMessages, KeyboardFocusSizeAndPlace) {
    // A repeat count of 3, the scan code 0x1C and the previous-state bit in the flags.
    Send(WM_KEYDOWN, VK_RETURN, Words(3, 0x401C));
    Send(WM_KEYUP, 'A', Words(1, 0xC01E));
    Send(WM_CHAR, 'a', Words(1, 0x1E));
    EXPECT_EQ(Send(WM_SETCURSOR, static_cast<WPARAM>(frame->m_hWnd.value),
                   Words(kHitClient, WM_MOUSEMOVE)),
              TRUE);
    Send(WM_SETCURSOR, 0, Words(-2, WM_LBUTTONDOWN));  // HTERROR is negative
    Send(WM_SETFOCUS, 0, 0);
    Send(WM_KILLFOCUS, static_cast<WPARAM>(frame->m_hWnd.value), 0);
    Send(WM_SIZE, 0, Words(640, 480));
    Send(WM_MOVE, 0, Words(-10, 20));
    EXPECT_EQ(heard, (std::vector<std::string>{"keydown 13 3 16412", "keyup 65 1 49182",
                                               "char 97 1 30", "setcursor self 1 512",
                                               "setcursor other -2 513", "setfocus none",
                                               "killfocus self", "size 0 640x480", "move -10,20"}));
}

}  // namespace
