// A bitmap: 32-bit pixels in memory, whatever depth it reports. A monochrome bitmap
// holds only black and white; a DIB section's pixels are the caller's to read and write
// in the order its header asked for (bottom-up when the height was positive).
#pragma once

#include <wingdi.h>

#include <memory>
#include <vector>

#include "gdi/GdiObject.h"
#include "gdi/Surface.h"
#include "kernel/Image.h"

namespace qw::gdi {

class DeviceContext;

class Bitmap : public Object {
public:
    enum class Kind { Monochrome, Color, DibSection };

    // Null when the memory cannot be had.
    static std::shared_ptr<Bitmap> Create(Kind kind, int width, int height, bool bottomUp);
    // A colour bitmap of the pixels that the kernel loaded (LoadBitmapA), which it takes.
    static std::shared_ptr<Bitmap> FromImage(images::Image image);

    DWORD Type() const override { return OBJ_BITMAP; }
    Kind GetKind() const { return kind_; }
    bool IsMonochrome() const { return kind_ == Kind::Monochrome; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    PixelBuffer Pixels() const;
    // The DIB section's bits as the caller sees them (the first row in memory).
    void* Bits() const { return const_cast<uint32_t*>(pixels_.data()); }
    bool BottomUp() const { return bottomUp_; }

    // The memory DC it is selected into: a bitmap can be in one DC at a time.
    DeviceContext* selectedInto = nullptr;
    // Set when GDI has drawn into it: the fourth byte of its pixels means nothing then,
    // as Windows' GDI clears it.
    bool drawn = false;

private:
    Bitmap(Kind kind, int width, int height, bool bottomUp, std::vector<uint32_t> pixels);
    Kind kind_;
    int width_;
    int height_;
    bool bottomUp_;
    std::vector<uint32_t> pixels_;
};

}  // namespace qw::gdi
