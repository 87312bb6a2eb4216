// Bitmap memory.
#include "gdi/Bitmap.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace qw::gdi {

std::shared_ptr<Bitmap> Bitmap::Create(Kind kind, int width, int height, bool bottomUp) {
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    // Windows starts a bitmap black (and a DIB section zeroed).
    auto* memory = static_cast<uint8_t*>(std::calloc(bytes == 0 ? 4 : bytes, 1));
    if (memory == nullptr) return nullptr;
    auto* bitmap = new (std::nothrow) Bitmap(kind, width, height, bottomUp, memory);
    if (bitmap == nullptr) {
        std::free(memory);
        return nullptr;
    }
    return std::shared_ptr<Bitmap>(bitmap);
}

Bitmap::Bitmap(Kind kind, int width, int height, bool bottomUp, uint8_t* memory)
    : kind_(kind), width_(width), height_(height), bottomUp_(bottomUp), memory_(memory) {}

Bitmap::~Bitmap() {
    std::free(memory_);
}

PixelBuffer Bitmap::Pixels() const {
    ptrdiff_t stride = static_cast<ptrdiff_t>(width_) * 4;
    if (!bottomUp_) return {memory_, width_, height_, stride};
    return {memory_ + (height_ - 1) * stride, width_, height_, -stride};
}

}  // namespace qw::gdi
