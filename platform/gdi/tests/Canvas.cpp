// The tests' canvas.
#include "Canvas.h"

#include <cstdlib>

#include "gdi/Png.h"

namespace qw::test {

// Pairs a 32-bit DIB section with a memory DC, so that GDI calls draw through the DC while the
// reading methods look straight at the bitmap's memory. The constructor selects the bitmap and
// fills it with the background. At turns a picture position into a memory position and a DIB pixel
// into a COLORREF; Ink, DarkPixels and SameAs are loops over it, so they work alike for both row
// orders.
Canvas::Canvas(int width, int height, COLORREF background, bool bottomUp)
    : width_(width), height_(height), bottomUp_(bottomUp) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = bottomUp ? height : -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(HDC(), &info, DIB_RGB_COLORS, &bits, HANDLE(), 0);
    bits_ = static_cast<uint32_t*>(bits);
    dc_ = CreateCompatibleDC(HDC());
    old_ = SelectObject(dc_, bitmap_);
    EXPECT_TRUE(bitmap_ && bits_ && dc_ && old_);
    Clear(background);
}

Canvas::~Canvas() {
    // A bitmap should not be deleted while a DC holds it, so the old one goes back first. The
    // memory behind bits_ goes with the bitmap.
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
}

COLORREF Canvas::At(int x, int y) const {
    // A bottom-up picture 10 high keeps y = 0 in memory row 9. Coordinates are not checked, so
    // they must lie inside the picture.
    int row = bottomUp_ ? height_ - 1 - y : y;
    uint32_t p = bits_[row * width_ + x];
    // The DIB pixel is 0x00RRGGBB and COLORREF is 0x00BBGGRR, so red and blue change places and
    // the top byte is dropped.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

void Canvas::Clear(COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    RECT all{0, 0, width_, height_};
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
}

RECT Canvas::Ink(COLORREF background, const RECT* within) const {
    RECT area = within ? *within : RECT{0, 0, width_, height_};
    RECT box{0, 0, 0, 0};
    bool any = false;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            if (At(x, y) == background) continue;
            if (!any) {
                // Right and bottom are exclusive: a single pixel at (5,3) gives (5,3)-(6,4).
                box = {x, y, x + 1, y + 1};
                any = true;
            }
            box.left = std::min<LONG>(box.left, x);
            box.top = std::min<LONG>(box.top, y);
            box.right = std::max<LONG>(box.right, x + 1);
            box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    return box;
}

int Canvas::DarkPixels(const RECT& area) const {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            COLORREF c = At(x, y);
            // The sum tests for an average below 128: (127,128,128) counts, (128,128,128) does
            // not.
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128) ++n;
        }
    return n;
}

// `o` is the point in `other` that matches the area's top left corner. An empty area compares
// equal.
bool Canvas::SameAs(const RECT& area, const Canvas& other, POINT o) const {
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (At(x, y) != other.At(x - area.left + o.x, y - area.top + o.y)) return false;
    return true;
}

std::filesystem::path Canvas::Save(const std::filesystem::path& folder,
                                   const std::string& name) const {
    std::filesystem::path path = folder / (name + ".png");
    EXPECT_TRUE(gdi::WritePng(bitmap_, path.string())) << path;
    if (const char* keep = std::getenv("QW_SCREENSHOTS"); keep != nullptr && *keep != '\0') {
        std::filesystem::create_directories(keep);
        std::filesystem::copy_file(path, std::filesystem::path(keep) / ("gdi-" + name + ".png"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    return path;
}

bool IsEmptyRect(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

std::string Describe(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

}  // namespace qw::test
