/*
 * Fetches the pixels of a window's surface and writes them to disk as a PNG.
 */
#include "SurfaceShots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "gdi/Png.h"
#include "user/WindowSurface.h"

namespace qw::test {

void KeepSurface(HWND top, const std::string& name) {
    const char* keep = std::getenv("QW_SCREENSHOTS");
    if (keep == nullptr || *keep == '\0') return;
    gdi::PixelBuffer pixels;
    // A failed ASSERT leaves only this function, so the calling test runs on.
    ASSERT_TRUE(user::SurfaceFor(top, &pixels));
    std::filesystem::create_directories(keep);
    EXPECT_TRUE(
        gdi::WritePng(pixels, (std::filesystem::path(keep) / ("user-" + name + ".png")).string()));
}

}  // namespace qw::test
