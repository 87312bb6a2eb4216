// Device contexts: their target, clipping and the cairo context that draws on them.
#include "gdi/DeviceContext.h"

#include "gdi/Color.h"
#include "gdi/Rects.h"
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
    DropCairo();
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
    DropCairo();
    bufferClip_.reset();
    return true;
}

void DeviceContext::Retarget(const PixelBuffer& pixels, POINT origin, const Region* visible) {
    DropCairo();
    external_ = pixels;
    origin_ = origin;
    if (visible)
        visible_ = *visible;
    else
        visible_.reset();
    bufferClip_.reset();
}

void DeviceContext::SetClip(const Region* clip) {
    if (clip)
        clip_ = *clip;
    else
        clip_.reset();
    bufferClip_.reset();
    cairoClipValid_ = false;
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

void DeviceContext::SetSource(COLORREF color) {
    uint32_t p = Pixel(color);
    cairo_set_source_rgb(cairo_, ((p >> 16) & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0,
                         (p & 0xFF) / 255.0);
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
        cairoClipValid_ = false;
    }
    return *bufferClip_;
}

Region DeviceContext::Drawable() {
    Region r = BufferClip();
    r.Offset(-origin_.x, -origin_.y);
    return r;
}

cairo_t* DeviceContext::Cairo() {
    if (!cairo_) {
        PixelBuffer p = Pixels();
        if (p.width <= 0 || p.height <= 0 || p.top == nullptr) return nullptr;
        surface_ = cairo_image_surface_create_for_data(p.top, CAIRO_FORMAT_RGB24, p.width, p.height,
                                                       static_cast<int>(p.stride));
        cairo_ = cairo_create(surface_);
        // GDI draws figures without smoothing: a pixel is in or out.
        cairo_set_antialias(cairo_, CAIRO_ANTIALIAS_NONE);
        cairoClipValid_ = false;
    }
    if (!cairoClipValid_) {
        const Region& allowed = BufferClip();
        cairo_identity_matrix(cairo_);
        cairo_reset_clip(cairo_);
        cairo_new_path(cairo_);
        for (const RECT& r : allowed.Rects())
            cairo_rectangle(cairo_, r.left, r.top, r.right - r.left, r.bottom - r.top);
        cairo_clip(cairo_);
        cairo_translate(cairo_, origin_.x, origin_.y);
        cairoClipValid_ = true;
    }
    cairo_new_path(cairo_);
    return cairo_;
}

std::vector<RECT> DeviceContext::PixelRects(const RECT& bounds) {
    if (surface_) cairo_surface_flush(surface_);
    RECT b = Offset(bounds, origin_.x, origin_.y);
    std::vector<RECT> rects;
    for (const RECT& r : BufferClip().Rects()) {
        RECT i = Intersection(r, b);
        if (!IsEmpty(i)) rects.push_back(i);
    }
    return rects;
}

void DeviceContext::Done(const RECT& bounds) {
    if (surface_) {
        cairo_surface_flush(surface_);
        cairo_surface_mark_dirty(surface_);
    }
    if (memory_) bitmap_.object->drawn = true;
    if (!IsMonochrome()) return;
    PixelBuffer p = Pixels();
    RECT b = Intersection(Offset(bounds, origin_.x, origin_.y), RECT{0, 0, p.width, p.height});
    for (int y = b.top; y < b.bottom; ++y) {
        uint32_t* row = p.Row(y);
        for (int x = b.left; x < b.right; ++x) row[x] = PixelOf(Monochrome(ColorOf(row[x])));
    }
}

void DeviceContext::DropCairo() {
    if (cairo_) cairo_destroy(cairo_);
    if (surface_) {
        cairo_surface_finish(surface_);
        cairo_surface_destroy(surface_);
    }
    cairo_ = nullptr;
    surface_ = nullptr;
    cairoClipValid_ = false;
}

std::shared_ptr<DeviceContext> LookupDC(HDC dc) {
    return Lookup<DeviceContext>(dc);
}

}  // namespace qw::gdi
