// The common controls' objects as a program uses them: a slider, a report list with a small
// image list, an icon list and a status bar made and driven through their classes, each
// answering what the control itself holds.
#include <afxcmn.h>
#include <gtest/gtest.h>

#include <string>

#include "testsupport/TestMachine.h"

namespace {

class CommonControlClasses : public ::testing::Test {
protected:
    void SetUp() override {
        ::InitCommonControls();
        HWND hwnd = ::CreateWindowExA(0, "Static", "Controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                                      10, 400, 300, HWND(), HMENU(), HINSTANCE(), nullptr);
        ASSERT_TRUE(hwnd);
        ASSERT_TRUE(parent.Attach(hwnd));
    }
    void TearDown() override { ::DestroyWindow(parent.Detach()); }
    qw::test::TestMachine machine;
    CWnd parent;
};

TEST_F(CommonControlClasses, SliderKeepsItsRangePositionAndPlaces) {
    CSliderCtrl slider;
    ASSERT_TRUE(
        slider.Create(WS_CHILD | WS_VISIBLE | TBS_AUTOTICKS, CRect(10, 10, 210, 40), &parent, 40));
    EXPECT_EQ(::GetDlgCtrlID(slider.m_hWnd), 40);
    slider.SetRange(0, 20, TRUE);
    slider.SetPos(35);  // clamped to the range
    EXPECT_EQ(slider.GetPos(), 20);
    slider.SetPos(5);
    slider.SetPageSize(4);
    slider.SetLineSize(2);
    int lo = -1, hi = -1;
    slider.GetRange(lo, hi);
    EXPECT_EQ(std::to_string(lo) + "-" + std::to_string(hi), "0-20");
    EXPECT_EQ(::SendMessageA(slider.m_hWnd, TBM_GETPOS, 0, 0), 5);
    EXPECT_EQ(slider.GetPageSize(), 4);
    EXPECT_EQ(slider.GetLineSize(), 2);
    RECT channel{}, thumb{};
    slider.GetChannelRect(&channel);
    slider.GetThumbRect(&thumb);
    EXPECT_LT(channel.left, channel.right);
    // At a quarter of the range the thumb's middle is a quarter along the channel.
    int middle = (thumb.left + thumb.right) / 2;
    int quarter = channel.left + (channel.right - channel.left) / 4;
    EXPECT_NEAR(middle, quarter, 2);
}

TEST_F(CommonControlClasses, ReportListHoldsColumnsItemsTextsImagesAndStates) {
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2));
    HICON icon = ::LoadIconA(HINSTANCE(), IDI_APPLICATION);
    EXPECT_EQ(images.Add(icon), 0);
    EXPECT_EQ(images.Add(icon), 1);
    EXPECT_EQ(images.GetImageCount(), 2);
    int cx = 0, cy = 0;
    EXPECT_TRUE(images.GetIconSize(&cx, &cy));
    EXPECT_EQ(cx, 16);

    CListCtrl list;
    ASSERT_TRUE(
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHAREIMAGELISTS,
                    CRect(10, 50, 390, 200), &parent, 41));
    list.SetImageList(&images, LVSIL_SMALL);
    EXPECT_EQ(list.GetImageList(LVSIL_SMALL), images.m_hImageList);
    EXPECT_EQ(list.InsertColumn(0, "Alarm", LVCFMT_LEFT, 120), 0);
    EXPECT_EQ(list.InsertColumn(1, "Time", LVCFMT_LEFT, 80), 1);
    EXPECT_EQ(list.GetColumnWidth(1), 80);
    EXPECT_EQ(list.InsertItem(0, "Battery low", 1), 0);
    EXPECT_EQ(list.InsertItem(1, "Battery critical"), 1);
    EXPECT_TRUE(list.SetItemText(1, 1, "07:30"));
    EXPECT_TRUE(list.SetItemData(1, 77));
    EXPECT_EQ(list.GetItemCount(), 2);
    char text[32] = {};
    EXPECT_EQ(list.GetItemText(1, 1, text, sizeof text), 5);
    EXPECT_STREQ(text, "07:30");
    list.GetItemText(0, 0, text, sizeof text);
    EXPECT_STREQ(text, "Battery low");
    EXPECT_EQ(list.GetItemData(1), 77u);
    LVITEMA item{};
    item.mask = LVIF_IMAGE;
    item.iItem = 0;
    ASSERT_TRUE(list.GetItem(&item));
    EXPECT_EQ(item.iImage, 1);

    EXPECT_TRUE(list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    // The second row's place: a hit inside it finds it.
    RECT row{};
    ASSERT_TRUE(list.GetItemRect(1, &row, LVIR_BOUNDS));
    UINT flags = 0;
    EXPECT_EQ(list.HitTest(POINT{row.left + 30, (row.top + row.bottom) / 2}, &flags), 1);
    EXPECT_TRUE(flags & LVHT_ONITEM);
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    list.DestroyWindow();
    // Shared, the image list outlives the list and goes with its object.
    EXPECT_EQ(images.GetImageCount(), 2);
    HIMAGELIST taken = images.Detach();
    EXPECT_EQ(images.m_hImageList, nullptr);
    EXPECT_TRUE(images.Attach(taken));
    EXPECT_TRUE(images.DeleteImageList());
    EXPECT_FALSE(images.DeleteImageList());
}

TEST_F(CommonControlClasses, IconListPlacesItemsWhereTold) {
    CImageList large;
    ASSERT_TRUE(large.Create(32, 32, ILC_COLOR32, 1, 1));
    large.Add(::LoadIconA(HINSTANCE(), IDI_APPLICATION));
    CListCtrl icons;
    ASSERT_TRUE(
        icons.Create(WS_CHILD | WS_VISIBLE | LVS_ICON, CRect(10, 10, 390, 250), &parent, 42));
    icons.SetImageList(&large, LVSIL_NORMAL);
    large.Detach();  // not shared: the list destroys it
    icons.SetIconSpacing(90, 80);
    icons.InsertItem(0, "Laptop", 0);
    icons.InsertItem(1, "Desktop", 0);
    EXPECT_TRUE(icons.SetItemPosition(1, POINT{200, 100}));
    POINT at{};
    ASSERT_TRUE(icons.GetItemPosition(1, &at));
    EXPECT_EQ(std::to_string(at.x) + "," + std::to_string(at.y), "200,100");
    RECT icon{};
    ASSERT_TRUE(icons.GetItemRect(1, &icon, LVIR_ICON));
    EXPECT_EQ(icons.HitTest(POINT{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2}), 1);
    EXPECT_EQ(icons.HitTest(POINT{5, 240}), -1);
}

TEST_F(CommonControlClasses, StatusBarKeepsItsPanesAndTexts) {
    CStatusBarCtrl status;
    ASSERT_TRUE(
        status.Create(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, CRect(0, 0, 0, 0), &parent, 43));
    int rights[3] = {100, 200, -1};
    EXPECT_TRUE(status.SetParts(3, rights));
    int got[3] = {};
    EXPECT_EQ(status.GetParts(3, got), 3);
    EXPECT_EQ(got[1], 200);
    EXPECT_TRUE(status.SetText("Mains", 0, 0));
    EXPECT_TRUE(status.SetText("87%", 2, SBT_NOBORDERS));
    int type = -1;
    EXPECT_EQ(status.GetTextLength(2, &type), 3);
    EXPECT_EQ(type, SBT_NOBORDERS);
    char text[16] = {};
    EXPECT_EQ(status.GetText(text, 0), 5);
    EXPECT_STREQ(text, "Mains");
    RECT pane{};
    ASSERT_TRUE(status.GetRect(1, &pane));
    EXPECT_NEAR(pane.right - pane.left, 100, 4);
}

}  // namespace
