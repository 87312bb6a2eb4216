// CreateIconIndirect and the pixels of icons.
#include <wingdi.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "gdi/Bitmap.h"
#include "gdi/IconImage.h"

namespace qw::gdi {
namespace {

struct Created {
    std::mutex lock;
    std::map<uint32_t, IconImage> icons;
    uint32_t next = kFirstCreatedIcon;
};

Created& created() {
    static Created* c = new Created;
    return *c;
}

std::atomic<IconPixelSource> source{nullptr};

// The bitmap's pixels as the icon keeps them.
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

}  // namespace

void SetIconPixelSource(IconPixelSource s) {
    source = s;
}

bool IconPixels(HICON icon, int cx, int cy, IconImage* image) {
    {
        Created& c = created();
        std::lock_guard guard(c.lock);
        auto it = c.icons.find(icon.value);
        if (it != c.icons.end()) {
            *image = it->second;
            return true;
        }
    }
    IconPixelSource s = source;
    return s != nullptr && s(icon, cx, cy, image);
}

bool DestroyCreatedIcon(HICON icon) {
    Created& c = created();
    std::lock_guard guard(c.lock);
    return c.icons.erase(icon.value) > 0;
}

}  // namespace qw::gdi

using namespace qw::gdi;

HICON WINAPI CreateIconIndirect(PICONINFO piconinfo) {
    if (piconinfo == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HICON();
    }
    std::shared_ptr<Bitmap> mask = Lookup<Bitmap>(piconinfo->hbmMask);
    if (!mask) return HICON();
    std::shared_ptr<Bitmap> color;
    if (piconinfo->hbmColor && !(color = Lookup<Bitmap>(piconinfo->hbmColor))) return HICON();
    IconImage image;
    image.width = mask->Width();
    // Without a colour bitmap the mask is twice as high: the AND half above the XOR half.
    image.height = color ? mask->Height() : mask->Height() / 2;
    if (color && (color->Width() != image.width || color->Height() != image.height)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HICON();
    }
    std::vector<uint32_t> andBits;
    if (image.height == 0 || !Read(*mask, 0, image.height, &andBits)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HICON();
    }
    image.mask.resize(andBits.size());
    for (size_t i = 0; i < andBits.size(); ++i) image.mask[i] = (andBits[i] & 0x00FFFFFF) != 0;
    if (color) {
        Read(*color, 0, image.height, &image.color);
        // A 32-bit colour bitmap with any alpha is drawn by its alpha, as Windows XP
        // does; a bitmap GDI drew into has none (GDI clears the byte).
        image.alpha = color->GetKind() == Bitmap::Kind::DibSection && !color->drawn &&
                      std::any_of(image.color.begin(), image.color.end(),
                                  [](uint32_t p) { return (p >> 24) != 0; });
        if (!image.alpha)
            for (uint32_t& p : image.color) p &= 0x00FFFFFF;
    } else {
        Read(*mask, image.height, image.height, &image.color);
        for (uint32_t& p : image.color) p &= 0x00FFFFFF;
    }
    Created& c = created();
    std::lock_guard guard(c.lock);
    uint32_t handle = c.next++;
    c.icons.emplace(handle, std::move(image));
    return HICON(handle);
}
