// LoadImageA, LoadIconA, LoadCursorA and LoadBitmapA with the pixels they carry: icon 128
// (tests/res/Square.svg: clear top quarter, red left, blue right, half-transparent green
// bottom, drawn at 16, 32, 48 and 81x21), cursor 600 (hot spot 8,4 of 32), bitmap 500
// (white, red, green, blue columns), the library's bitmap 6 and the system's own images.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <winerror.h>
#include <winuser.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kernel/BitmapImage.h"
#include "kernel/IconImage.h"
#include "kernel/Icons.h"
#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

HMODULE Self() {
    return GetModuleHandleA(nullptr);
}

images::Image Pixels(HICON icon) {
    images::Image image;
    EXPECT_TRUE(icons::IconPixels(icon, &image));
    return image;
}

std::string Hex(uint32_t p) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", p);
    return text;
}

// Colours as rendered: each channel within one of what is expected.
::testing::AssertionResult Near(uint32_t actual, uint32_t expected) {
    for (int shift = 0; shift < 32; shift += 8) {
        int a = static_cast<int>((actual >> shift) & 0xFF);
        int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > 1)
            return ::testing::AssertionFailure() << Hex(actual) << " is not " << Hex(expected);
    }
    return ::testing::AssertionSuccess();
}

HICON LoadIcon128(int cx, int cy, UINT flags) {
    return HICON(LoadImageA(Self(), MAKEINTRESOURCE(128), IMAGE_ICON, cx, cy, flags));
}

TEST(ImageResource, AnIconComesAtTheSizeAskedForWithItsColours) {
    test::TestMachine machine;
    struct Case {
        int cx, cy;
        UINT flags;
        int width, height;
    } cases[] = {
        {16, 16, 0, 16, 16},
        {32, 32, 0, 32, 32},
        {48, 48, 0, 48, 48},
        {81, 21, 0, 81, 21},
        {24, 24, 0, 24, 24},
        {64, 64, 0, 64, 64},
        {40, 10, 0, 40, 10},
        {0, 0, LR_DEFAULTSIZE, 32, 32},
        // No size and no LR_DEFAULTSIZE: the image for the system size, as it is.
        {0, 0, 0, 32, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cx) + "x" + std::to_string(c.cy));
        HICON icon = LoadIcon128(c.cx, c.cy, c.flags);
        ASSERT_TRUE(icon);
        images::Image image = Pixels(icon);
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        const int w = image.width, h = image.height;
        // Sampled well inside each part, so that scaled images show them too.
        EXPECT_TRUE(Near(image.At(w / 2, h / 16), 0x00000000));         // clear
        EXPECT_TRUE(Near(image.At(w / 8, h / 2), 0xFFFF0000));          // red
        EXPECT_TRUE(Near(image.At(w - 1 - w / 8, h / 2), 0xFF0000FF));  // blue
        // Half-transparent green, premultiplied.
        EXPECT_TRUE(Near(image.At(w / 2, h - 1 - h / 16), 0x80008000));
        EXPECT_TRUE(DestroyIcon(icon));
    }
}

TEST(ImageResource, SharedImagesAreLoadedOncePerSizeOthersAreTheCallers) {
    test::TestMachine machine;
    HICON shared16 = LoadIcon128(16, 16, LR_SHARED);
    ASSERT_TRUE(shared16);
    EXPECT_EQ(LoadIcon128(16, 16, LR_SHARED), shared16);
    EXPECT_NE(LoadIcon128(48, 48, LR_SHARED), shared16);
    EXPECT_EQ(LoadIconA(Self(), MAKEINTRESOURCE(128)), LoadIcon128(32, 32, LR_SHARED));

    HICON own = LoadIcon128(16, 16, 0);
    ASSERT_TRUE(own);
    EXPECT_NE(own, shared16);
    EXPECT_NE(LoadIcon128(16, 16, 0), own);
    EXPECT_TRUE(DestroyIcon(own));
    images::Image gone;
    EXPECT_FALSE(icons::IconPixels(own, &gone));
    EXPECT_TRUE(DestroyIcon(shared16));  // shared: stays
    EXPECT_EQ(Pixels(shared16).width, 16);
}

TEST(ImageResource, ACursorKeepsItsHotSpotAtEverySize) {
    test::TestMachine machine;
    struct Case {
        HCURSOR cursor;
        int size;
        POINT hotspot;
    } cases[] = {
        {LoadCursorA(Self(), MAKEINTRESOURCE(600)), 32, {8, 4}},
        {HCURSOR(LoadImageA(Self(), MAKEINTRESOURCE(600), IMAGE_CURSOR, 48, 48, 0)), 48, {12, 6}},
        {HCURSOR(LoadImageA(Self(), MAKEINTRESOURCE(600), IMAGE_CURSOR, 64, 64, 0)), 64, {16, 8}},
        {LoadCursorA(HINSTANCE(), IDC_ARROW), 32, {1, 1}},
        {LoadCursorA(HINSTANCE(), IDC_IBEAM), 32, {16, 16}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.cursor);
        EXPECT_EQ(Pixels(c.cursor).width, c.size);
        POINT hotspot{};
        ASSERT_TRUE(icons::IconHotspot(c.cursor, &hotspot));
        EXPECT_EQ(hotspot.x, c.hotspot.x) << c.size;
        EXPECT_EQ(hotspot.y, c.hotspot.y) << c.size;
    }
    // An icon's hot spot is its centre; an icon is no cursor.
    POINT centre{};
    ASSERT_TRUE(icons::IconHotspot(LoadIcon128(48, 48, LR_SHARED), &centre));
    EXPECT_EQ(centre.x, 24);
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(LoadImageA(Self(), MAKEINTRESOURCE(128), IMAGE_CURSOR, 0, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST(ImageResource, EverySystemIconAndCursorHasOurArtwork) {
    test::TestMachine machine;
    for (WORD id : {32512, 32513, 32514, 32515, 32516, 32517}) {
        images::Image image = Pixels(LoadIconA(HINSTANCE(), MAKEINTRESOURCE(id)));
        EXPECT_EQ(image.width, 32) << id;
        int opaque = 0;
        for (uint32_t p : image.pixels) opaque += (p >> 24) == 0xFF;
        EXPECT_GT(opaque, 200) << id;
    }
    for (WORD id : {32512, 32513, 32514, 32515, 32516, 32640, 32641, 32642, 32643, 32644, 32645,
                    32646, 32648, 32649, 32650, 32651}) {
        images::Image image = Pixels(LoadCursorA(HINSTANCE(), MAKEINTRESOURCE(id)));
        EXPECT_EQ(image.width, 32) << id;
        int opaque = 0;
        for (uint32_t p : image.pixels) opaque += (p >> 24) == 0xFF;
        EXPECT_GT(opaque, 20) << id;
    }
    // At another size the system's icon is a handle of this process, still the system's.
    HICON small = HICON(LoadImageA(HINSTANCE(), IDI_WARNING, IMAGE_ICON, 16, 16, LR_SHARED));
    ASSERT_TRUE(small);
    EXPECT_NE(small, LoadIconA(HINSTANCE(), IDI_WARNING));
    EXPECT_EQ(Pixels(small).width, 16);
    icons::Identity identity;
    ASSERT_TRUE(icons::Describe(small, &identity));
    EXPECT_EQ(identity.source, "user32.dll,-32515");
    EXPECT_EQ(identity.name, "IDI_WARNING");
    EXPECT_EQ(
        HICON(LoadImageA(HINSTANCE(), IDI_WARNING, IMAGE_ICON, 0, 0, LR_SHARED | LR_DEFAULTSIZE)),
        LoadIconA(HINSTANCE(), IDI_WARNING));
}

TEST(ImageResource, BitmapsFromTheProgramAndALibrary) {
    test::TestMachine machine;
    HBITMAP strip = LoadBitmapA(Self(), MAKEINTRESOURCE(500));
    ASSERT_TRUE(strip);
    images::Image image;
    ASSERT_TRUE(bitmaps::BitmapPixels(strip, &image));
    ASSERT_EQ(image.width, 8);
    ASSERT_EQ(image.height, 4);
    const uint32_t columns[] = {0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(Hex(image.At(x, y)), Hex(columns[x / 2])) << x;
    EXPECT_NE(LoadBitmapA(Self(), MAKEINTRESOURCE(500)), strip);  // each load is the caller's
    // Taken over by the drawing layer, the caller's bitmap leaves the kernel ...
    images::Image taken;
    bool shared = true;
    ASSERT_TRUE(bitmaps::TakeBitmap(strip, &taken, &shared));
    EXPECT_FALSE(shared);
    EXPECT_EQ(Hex(taken.At(2, 0)), Hex(columns[1]));
    EXPECT_FALSE(bitmaps::BitmapPixels(strip, &image));
    EXPECT_FALSE(bitmaps::TakeBitmap(strip, &taken, &shared));
    // ... and a shared one stays, as loading it again gives its handle.
    HBITMAP common =
        HBITMAP(LoadImageA(Self(), MAKEINTRESOURCE(500), IMAGE_BITMAP, 0, 0, LR_SHARED));
    ASSERT_TRUE(bitmaps::TakeBitmap(common, &taken, &shared));
    EXPECT_TRUE(shared);
    EXPECT_EQ(taken.width, 8);
    EXPECT_EQ(HBITMAP(LoadImageA(Self(), MAKEINTRESOURCE(500), IMAGE_BITMAP, 0, 0, LR_SHARED)),
              common);
    EXPECT_TRUE(bitmaps::BitmapPixels(common, &image));

    // Stretched on loading.
    HBITMAP wide = HBITMAP(LoadImageA(Self(), MAKEINTRESOURCE(500), IMAGE_BITMAP, 16, 2, 0));
    ASSERT_TRUE(bitmaps::BitmapPixels(wide, &image));
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(Hex(image.At(9, 1)), Hex(0xFF00FF00));

    HMODULE library = LoadLibraryA("QwModTestB.dll");
    ASSERT_TRUE(library);
    HBITMAP gauge = LoadBitmapA(library, MAKEINTRESOURCE(6));
    EXPECT_TRUE(FreeLibrary(library));
    // A loaded bitmap is the caller's: it outlives the module.
    ASSERT_TRUE(bitmaps::BitmapPixels(gauge, &image));
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(Hex(image.At(0, 0)), "FF000000");
    EXPECT_EQ(Hex(image.At(3, 1)), "FFFFFFFF");
}

TEST(ImageResource, RequestsTheStandInCannotServeFailAndSayWhy) {
    test::TestMachine machine;
    struct Case {
        const char* what;
        UINT type;
        UINT flags;
        HINSTANCE module;
        LPCSTR name;
        DWORD error;
    } cases[] = {
        {"monochrome", IMAGE_ICON, LR_MONOCHROME, Self(), MAKEINTRESOURCE(128),
         ERROR_NOT_SUPPORTED},
        {"3-D colours", IMAGE_BITMAP, LR_LOADMAP3DCOLORS, Self(), MAKEINTRESOURCE(500),
         ERROR_NOT_SUPPORTED},
        {"an unknown type", 7, 0, Self(), MAKEINTRESOURCE(128), ERROR_INVALID_PARAMETER},
        {"an unknown flag", IMAGE_ICON, 0x00000100, Self(), MAKEINTRESOURCE(128),
         ERROR_INVALID_PARAMETER},
        {"a bitmap the module lacks", IMAGE_BITMAP, 0, Self(), MAKEINTRESOURCE(501),
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"no system icon of that number", IMAGE_ICON, LR_SHARED, HINSTANCE(),
         MAKEINTRESOURCE(32600), ERROR_RESOURCE_NAME_NOT_FOUND},
        {"a file that is not there", IMAGE_ICON, LR_LOADFROMFILE, HINSTANCE(), "C:\\none.ico",
         ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SetLastError(qw::test::kSentinel);
        EXPECT_FALSE(LoadImageA(c.module, c.name, c.type, 0, 0, c.flags)) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(LoadImageA(Self(), MAKEINTRESOURCE(128), IMAGE_ICON, 100000, 16, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
}

}  // namespace
}  // namespace qw
