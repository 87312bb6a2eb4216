// A memory DC over a 32-bit DIB section whose pixels a test reads, and what tests ask of
// pictures: a pixel's colour, where the ink is, a screenshot.
#pragma once

#include <gtest/gtest.h>
#include <wingdi.h>

#include <filesystem>
#include <string>

namespace qw::test {

class Canvas {
public:
    // `bottomUp`: a DIB with a positive height, whose first row in memory is the bottom one.
    Canvas(int width, int height, COLORREF background = RGB(255, 255, 255), bool bottomUp = false);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    int width() const { return width_; }
    int height() const { return height_; }
    uint32_t* bits() const { return bits_; }

    COLORREF At(int x, int y) const;
    void Clear(COLORREF color);
    // The smallest rectangle holding every pixel unlike `background`; empty for none.
    RECT Ink(COLORREF background, const RECT* within = nullptr) const;
    // Pixels darker than mid-grey inside `area`.
    int DarkPixels(const RECT& area) const;
    // Whether the pixels of `area` equal those of `other` at `otherOrigin`.
    bool SameAs(const RECT& area, const Canvas& other, POINT otherOrigin) const;

    // Writes the picture as `name`.png into `folder`, and also as gdi-`name`.png into
    // the folder that QW_SCREENSHOTS names, when it is set. Returns the first path.
    std::filesystem::path Save(const std::filesystem::path& folder, const std::string& name) const;

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    uint32_t* bits_ = nullptr;
    int width_;
    int height_;
    bool bottomUp_;
};

bool IsEmptyRect(const RECT& r);
std::string Describe(const RECT& r);

}  // namespace qw::test
