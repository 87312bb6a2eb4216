// Bitmap memory.
#include "gdi/Bitmap.h"

#include <algorithm>
#include <new>

namespace qw::gdi {

std::shared_ptr<Bitmap> Bitmap::Create(Kind kind, int width, int height, bool bottomUp) {
    try {
        // Windows starts a bitmap black (and a DIB section zeroed).
        std::vector<uint32_t> pixels(std::max<size_t>(static_cast<size_t>(width) * height, 1));
        return std::shared_ptr<Bitmap>(
            new Bitmap(kind, width, height, bottomUp, std::move(pixels)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::shared_ptr<Bitmap> Bitmap::FromImage(images::Image image) {
    try {
        // The kernel's pixels are ours as they are: 32 bits, blue lowest, rows from the top.
        return std::shared_ptr<Bitmap>(
            new Bitmap(Kind::Color, image.width, image.height, false, std::move(image.pixels)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

Bitmap::Bitmap(Kind kind, int width, int height, bool bottomUp, std::vector<uint32_t> pixels)
    : kind_(kind),
      width_(width),
      height_(height),
      bottomUp_(bottomUp),
      pixels_(std::move(pixels)) {}

PixelBuffer Bitmap::Pixels() const {
    auto* memory = reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(pixels_.data()));
    ptrdiff_t stride = static_cast<ptrdiff_t>(width_) * 4;
    if (!bottomUp_) return {memory, width_, height_, stride};
    return {memory + (height_ - 1) * stride, width_, height_, -stride};
}

}  // namespace qw::gdi
