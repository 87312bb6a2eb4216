#include "testsupport/Screenshot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "gdi/Png.h"

namespace qw::test {

Screenshot Screenshot::Take(HWND window, HWND tipWindow, uint32_t tipId) {
    Screenshot shot;
    uint32_t error = desktop::TakeScreenshot(window, &shot.picture_, tipWindow, tipId);
    EXPECT_EQ(error, 0u) << "no screenshot of " << window.value;
    return shot;
}

uint32_t Screenshot::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= picture_.width || y >= picture_.height) return 0xFFFFFFFF;
    return picture_.At(x, y);
}

std::string Screenshot::Keep(const std::string& name) const {
    const char* folder = std::getenv("QW_SCREENSHOTS");
    if (folder == nullptr || *folder == '\0' || picture_.pixels.empty()) return {};
    std::filesystem::create_directories(folder);
    std::string path = (std::filesystem::path(folder) / (name + ".png")).string();
    desktop::Picture copy = picture_;
    gdi::PixelBuffer pixels{reinterpret_cast<uint8_t*>(copy.pixels.data()), copy.width, copy.height,
                            copy.width * 4};
    return gdi::WritePng(pixels, path) ? path : std::string();
}

std::string ColourText(uint32_t rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFF);
    return text;
}

}  // namespace qw::test
