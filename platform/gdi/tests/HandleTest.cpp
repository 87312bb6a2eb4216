// One handle space for the process: the kernel's icons and bitmaps, the GDI objects and the
// icons that CreateIconIndirect makes never share a value, and each call knows only its own
// kinds.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <winerror.h>
#include <wingdi.h>
#include <winuser.h>

#include <set>

#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

HICON MadeIcon() {
    HBITMAP mask = CreateBitmap(2, 2, 1, 1, nullptr);
    HBITMAP color = CreateBitmap(2, 2, 1, 32, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(color);
    return icon;
}

TEST(Handles, NoTwoObjectsOfAnyKindShareAValue) {
    TestMachine machine;
    HMODULE self = GetModuleHandleA(nullptr);
    HICON loaded = HICON(LoadImageA(self, MAKEINTRESOURCE(100), IMAGE_ICON, 16, 16, 0));
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HBITMAP bitmap = LoadBitmapA(self, MAKEINTRESOURCE(200));
    LOGFONTA log{};
    log.lfHeight = -11;
    HFONT font = CreateFontIndirectA(&log);
    HDC dc = CreateCompatibleDC(HDC());
    HICON made = MadeIcon();
    HBITMAP made32 = CreateBitmap(2, 2, 1, 32, nullptr);
    ASSERT_TRUE(loaded && brush && bitmap && font && dc && made && made32);
    const uint32_t values[] = {loaded.value, brush.value, bitmap.value, font.value,
                               dc.value,     made.value,  made32.value};
    EXPECT_EQ(std::set<uint32_t>(std::begin(values), std::end(values)).size(), std::size(values));

    // Each kind is known only to its own calls.
    for (HICON icon : {loaded, made}) {
        SetLastError(qw::test::kSentinel);
        EXPECT_EQ(GetObjectType(HGDIOBJ(icon)), 0u);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    }
    EXPECT_EQ(GetObjectType(bitmap), DWORD(OBJ_BITMAP));
    for (HGDIOBJ object : {HGDIOBJ(brush), HGDIOBJ(bitmap), HGDIOBJ(font), HGDIOBJ(dc)}) {
        SetLastError(qw::test::kSentinel);
        EXPECT_FALSE(DestroyIcon(HICON(object)));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_CURSOR_HANDLE));
    }
    EXPECT_TRUE(DestroyIcon(loaded));
    EXPECT_TRUE(DestroyIcon(made));
    for (HGDIOBJ object : {HGDIOBJ(brush), HGDIOBJ(bitmap), HGDIOBJ(font), HGDIOBJ(made32)})
        EXPECT_TRUE(DeleteObject(object));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(Handles, HoweverManyObjectsAProgramMakesTheyNeverTakeAnIconsValue) {
    TestMachine machine;
    // A resident program that paints its menu often makes and deletes brushes all its
    // life; none may ever land on the value of an icon it holds.
    HICON icon =
        HICON(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(100), IMAGE_ICON, 16, 16, 0));
    ASSERT_TRUE(icon);
    bool collided = false;
    for (int i = 0; i < 70000 && !collided; ++i) {
        HBRUSH brush = CreateSolidBrush(RGB(i & 0xFF, 0, 0));
        collided = brush.value == icon.value;
        DeleteObject(brush);
    }
    EXPECT_FALSE(collided);
    EXPECT_EQ(GetObjectType(HGDIOBJ(icon)), 0u);
    EXPECT_TRUE(DestroyIcon(icon));
}

}  // namespace
}  // namespace qw::test
