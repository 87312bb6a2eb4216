// RedrawWindow invalidates, validates and paints at once, with or without the
// children; regions reach the update rectangle as their bounding box.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <winerror.h>
#include <wingdi.h>
#include <winuser.h>

#include "testsupport/MessageRecorder.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

class Redraw : public ::testing::Test {
protected:
    void SetUp() override {
        recorder.Only({WM_PAINT});
        parent = CreateWindowExA(0, RecordingClass(), "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                                 HWND(), HMENU(), HINSTANCE(), &recorder);
        ASSERT_TRUE(parent);
        child = CreateWindowExA(0, RecordingClass(), "", WS_CHILD | WS_VISIBLE, 40, 40, 20, 20,
                                parent, HMENU(), HINSTANCE(), &recorder);
        ASSERT_TRUE(child);
        ASSERT_TRUE(ValidateRect(parent, nullptr));
        ASSERT_TRUE(ValidateRect(child, nullptr));
    }
    void TearDown() override { DestroyWindow(parent); }
    static bool Waits(HWND hwnd, RECT* r = nullptr) {
        RECT ignored;
        return GetUpdateRect(hwnd, r ? r : &ignored, FALSE) != FALSE;
    }
    TestMachine machine;
    MessageRecorder recorder;
    HWND parent, child;
};

TEST_F(Redraw, InvalidatesThisWindowOrItsChildrenTooAndPaintsAtOnce) {
    EXPECT_TRUE(RedrawWindow(parent, nullptr, HRGN(), RDW_INVALIDATE));
    EXPECT_TRUE(Waits(parent));
    EXPECT_FALSE(Waits(child));
    EXPECT_TRUE(RedrawWindow(parent, nullptr, HRGN(), RDW_VALIDATE));
    EXPECT_FALSE(Waits(parent));

    // A rectangle of the parent reaches the child in the child's coordinates.
    RECT r{50, 50, 55, 55};
    EXPECT_TRUE(RedrawWindow(parent, &r, HRGN(), RDW_INVALIDATE | RDW_ALLCHILDREN));
    RECT update;
    ASSERT_TRUE(Waits(child, &update));
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.bottom, 15);
    EXPECT_TRUE(RedrawWindow(parent, nullptr, HRGN(), RDW_UPDATENOW | RDW_ALLCHILDREN));
    EXPECT_TRUE(recorder.Saw({{parent, WM_PAINT}, {child, WM_PAINT}}));
    EXPECT_FALSE(Waits(parent));
    EXPECT_FALSE(Waits(child));
}

TEST_F(Redraw, RegionsGiveTheirBox) {
    HRGN region = CreateRectRgn(5, 5, 10, 10);
    HRGN other = CreateRectRgn(20, 20, 30, 30);
    CombineRgn(region, region, other, RGN_OR);
    EXPECT_TRUE(InvalidateRgn(parent, region, FALSE));
    RECT update;
    ASSERT_TRUE(Waits(parent, &update));
    EXPECT_EQ(update.left, 5);
    EXPECT_EQ(update.top, 5);
    EXPECT_EQ(update.right, 30);
    EXPECT_EQ(update.bottom, 30);
    EXPECT_TRUE(ValidateRgn(parent, region));
    EXPECT_FALSE(Waits(parent));
    EXPECT_TRUE(RedrawWindow(parent, nullptr, other, RDW_INVALIDATE));
    ASSERT_TRUE(Waits(parent, &update));
    EXPECT_EQ(update.left, 20);
    DeleteObject(other);
    DeleteObject(region);
}

TEST_F(Redraw, RefusesWhatItCannotDo) {
    struct Case {
        HWND hwnd;
        UINT flags;
        DWORD error;
    } cases[] = {
        {HWND(0x7ffffff0), RDW_INVALIDATE, ERROR_INVALID_WINDOW_HANDLE},
        {HWND(), RDW_INVALIDATE, ERROR_INVALID_WINDOW_HANDLE},
        {HWND(1), RDW_INVALIDATE, ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(RedrawWindow(c.hwnd, nullptr, HRGN(), c.flags));
        EXPECT_EQ(GetLastError(), c.error);
    }
    struct FlagCase {
        UINT flags;
        DWORD error;
    } flagCases[] = {
        {0x10000, ERROR_INVALID_PARAMETER},
        {RDW_INTERNALPAINT, ERROR_NOT_SUPPORTED},
        {RDW_ERASENOW, ERROR_NOT_SUPPORTED},
    };
    for (const FlagCase& c : flagCases) {
        SetLastError(0);
        EXPECT_FALSE(RedrawWindow(parent, nullptr, HRGN(), c.flags)) << c.flags;
        EXPECT_EQ(GetLastError(), c.error) << c.flags;
    }
    HRGN gone = CreateRectRgn(0, 0, 1, 1);
    DeleteObject(gone);
    SetLastError(0);
    EXPECT_FALSE(InvalidateRgn(parent, gone, FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(Waits(parent));
}

}  // namespace
}  // namespace qw::test
