// Device contexts: their target and where they may draw.
#include "gdi/DeviceContext.h"

#include "gdi/Color.h"
#include "gdi/StockObjects.h"

namespace qw::gdi {

DeviceContext::DeviceContext() : memory_(true) {
    pen = stock::Select<Pen>(BLACK_PEN);
    brush = stock::Select<Brush>(WHITE_BRUSH);
    font = stock::Select<Font>(SYSTEM_FONT);
    bitmap_ = stock::Select<Bitmap>(stock::kDefaultBitmap);
}

DeviceContext::DeviceContext(const PixelBuffer& pixels, POINT origin, const Region* visible)
    : memory_(false) {
    pen = stock::Select<Pen>(BLACK_PEN);
    brush = stock::Select<Brush>(WHITE_BRUSH);
    font = stock::Select<Font>(SYSTEM_FONT);
    Retarget(pixels, origin, visible);
}

DeviceContext::~DeviceContext() {
    renderer.reset();
    if (bitmap_.object && bitmap_.object->selectedInto == this)
        bitmap_.object->selectedInto = nullptr;
}

bool DeviceContext::SelectBitmap(const Selected<Bitmap>& bitmap) {
    if (bitmap.object->selectedInto != nullptr && bitmap.object->selectedInto != this) return false;
    if (bitmap_.object && bitmap_.object->selectedInto == this)
        bitmap_.object->selectedInto = nullptr;
    bitmap_ = bitmap;
    // The stock bitmap may sit in every memory DC at once.
    if (!objects::IsStock(bitmap.handle)) bitmap_.object->selectedInto = this;
    TargetChanged();
    return true;
}

void DeviceContext::Retarget(const PixelBuffer& pixels, POINT origin, const Region* visible) {
    external_ = pixels;
    origin_ = origin;
    if (visible)
        visible_ = *visible;
    else
        visible_.reset();
    TargetChanged();
}

void DeviceContext::SetClip(const Region* clip) {
    if (clip)
        clip_ = *clip;
    else
        clip_.reset();
    bufferClip_.reset();
    ++clipVersion;
}

PixelBuffer DeviceContext::Pixels() const {
    return memory_ ? bitmap_.object->Pixels() : external_;
}

bool DeviceContext::IsMonochrome() const {
    return memory_ && bitmap_.object->IsMonochrome();
}

uint32_t DeviceContext::Pixel(COLORREF color) const {
    COLORREF c = Plain(color);
    return PixelOf(IsMonochrome() ? Monochrome(c) : c);
}

const Region& DeviceContext::BufferClip() {
    if (!bufferClip_) {
        PixelBuffer p = Pixels();
        Region allowed(RECT{0, 0, p.width, p.height});
        if (visible_) {
            Region v = *visible_;
            v.Offset(origin_.x, origin_.y);
            allowed.Combine(v, RGN_AND);
        }
        if (clip_) {
            Region c = *clip_;
            c.Offset(origin_.x, origin_.y);
            allowed.Combine(c, RGN_AND);
        }
        bufferClip_ = std::move(allowed);
    }
    return *bufferClip_;
}

Region DeviceContext::Drawable() {
    Region r = BufferClip();
    r.Offset(-origin_.x, -origin_.y);
    return r;
}

void DeviceContext::TargetChanged() {
    bufferClip_.reset();
    renderer.reset();  // it draws on the old pixels
}

std::shared_ptr<DeviceContext> LookupDC(HDC dc) {
    return Lookup<DeviceContext>(dc);
}

}  // namespace qw::gdi
