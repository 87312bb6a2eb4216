// CreateIconIndirect: an icon or cursor of a colour bitmap and a mask, made in the kernel's
// icon table like every other icon (kernel/IconImage.h), so that DestroyIcon, CopyIcon and
// DrawIconEx know it whoever made it.
#include <wingdi.h>

#include <algorithm>

#include "gdi/Bitmap.h"
#include "kernel/IconImage.h"
#include "kernel/Unsupported.h"

namespace qw::gdi {
namespace {

HICON Fail(DWORD error) {
    SetLastError(error);
    return HICON();
}

// The bitmap's rows from `top` on, as the icon keeps them.
bool Read(const Bitmap& bitmap, int top, int height, std::vector<uint32_t>* out) {
    PixelBuffer p = bitmap.Pixels();
    if (top + height > p.height) return false;
    out->clear();
    out->reserve(static_cast<size_t>(p.width) * height);
    for (int y = top; y < top + height; ++y) {
        const uint32_t* row = p.Row(y);
        out->insert(out->end(), row, row + p.width);
    }
    return true;
}

uint32_t Premultiplied(uint32_t pixel) {
    uint32_t a = pixel >> 24, out = a << 24;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((pixel >> shift) & 0xFF) * a + 127) / 255) << shift;
    return out;
}

}  // namespace
}  // namespace qw::gdi

using namespace qw;
using namespace qw::gdi;

HICON WINAPI CreateIconIndirect(PICONINFO piconinfo) {
    if (piconinfo == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    std::shared_ptr<Bitmap> mask = Lookup<Bitmap>(piconinfo->hbmMask);
    if (!mask) return HICON();
    std::shared_ptr<Bitmap> color;
    if (piconinfo->hbmColor && !(color = Lookup<Bitmap>(piconinfo->hbmColor))) return HICON();
    images::Image image;
    image.width = mask->Width();
    // Without a colour bitmap the mask is twice as high: the AND half above the XOR half.
    image.height = color ? mask->Height() : mask->Height() / 2;
    if (color && (color->Width() != image.width || color->Height() != image.height))
        return Fail(ERROR_INVALID_PARAMETER);
    std::vector<uint32_t> andBits, colors;
    if (image.height == 0 || !Read(*mask, 0, image.height, &andBits))
        return Fail(ERROR_INVALID_PARAMETER);
    if (color)
        Read(*color, 0, image.height, &colors);
    else
        Read(*mask, image.height, image.height, &colors);
    // A 32-bit colour bitmap with any alpha is drawn by its alpha and the mask plays no
    // part, as Windows XP does; a bitmap GDI drew into has none (GDI clears the byte).
    const bool alpha =
        color && color->GetKind() == Bitmap::Kind::DibSection && !color->drawn &&
        std::any_of(colors.begin(), colors.end(), [](uint32_t p) { return (p >> 24) != 0; });
    image.pixels.resize(colors.size());
    for (size_t i = 0; i < colors.size(); ++i) {
        const uint32_t rgb = colors[i] & 0x00FFFFFF;
        if (alpha)
            image.pixels[i] = Premultiplied(colors[i]);
        else if ((andBits[i] & 0x00FFFFFF) == 0)
            image.pixels[i] = 0xFF000000 | rgb;
        // A colour under a set mask bit inverts the screen on Windows; an icon here is
        // premultiplied ARGB, which cannot, so such an icon is refused.
        else if (rgb != 0)
            return Fail(UnsupportedError("CreateIconIndirect: a colour that inverts the screen"));
        else
            image.pixels[i] = 0;  // transparent
    }
    // The hot spot counts for a cursor; an icon's is its centre.
    const bool cursor = !piconinfo->fIcon;
    POINT hotspot{static_cast<LONG>(piconinfo->xHotspot), static_cast<LONG>(piconinfo->yHotspot)};
    return icons::NewIconFromImage(std::move(image), hotspot, cursor);
}
