// The cairo context of a DC.
#include "gdi/draw/Render.h"

#include "gdi/Color.h"
#include "gdi/Rects.h"

namespace qw::gdi::draw {
namespace {

// Keeps one cairo context per DC, made on first use over the DC's own pixels, and lets code that
// writes those pixels directly share them with it. Cairo callers fetch the context, draw in DC
// coordinates and end with Done. Direct writers call PixelRects first, which flushes cairo, and
// end with Done too.
struct Renderer {
    cairo_surface_t* surface = nullptr;
    cairo_t* cairo = nullptr;
    unsigned clipVersion = ~0u;

    ~Renderer() {
        if (cairo) cairo_destroy(cairo);
        if (surface) {
            cairo_surface_finish(surface);
            cairo_surface_destroy(surface);
        }
    }
};

Renderer* Existing(DeviceContext& dc) {
    return static_cast<Renderer*>(dc.renderer.get());
}

}  // namespace

cairo_t* Cairo(DeviceContext& dc) {
    Renderer* r = Existing(dc);
    if (r == nullptr) {
        PixelBuffer p = dc.Pixels();
        if (p.width <= 0 || p.height <= 0 || p.top == nullptr) return nullptr;
        auto made = std::make_shared<Renderer>();
        made->surface = cairo_image_surface_create_for_data(p.top, CAIRO_FORMAT_RGB24, p.width,
                                                            p.height, static_cast<int>(p.stride));
        made->cairo = cairo_create(made->surface);
        // GDI draws figures without smoothing: a pixel is in or out.
        cairo_set_antialias(made->cairo, CAIRO_ANTIALIAS_NONE);
        dc.renderer = made;
        r = made.get();
    }
    // The clip is in buffer pixels, so it is set under the identity matrix, before the origin is
    // translated in. Starting from identity also keeps translations from adding up. A moved origin
    // is picked up only when clipVersion changes.
    if (r->clipVersion != dc.clipVersion) {
        const Region& allowed = dc.BufferClip();
        cairo_identity_matrix(r->cairo);
        cairo_reset_clip(r->cairo);
        cairo_new_path(r->cairo);
        for (const RECT& c : allowed.Rects())
            cairo_rectangle(r->cairo, c.left, c.top, c.right - c.left, c.bottom - c.top);
        cairo_clip(r->cairo);
        POINT o = dc.Origin();
        cairo_translate(r->cairo, o.x, o.y);
        r->clipVersion = dc.clipVersion;
    }
    cairo_new_path(r->cairo);
    return r->cairo;
}

void SetSource(DeviceContext& dc, cairo_t* cr, COLORREF color) {
    uint32_t p = dc.Pixel(color);
    cairo_set_source_rgb(cr, ((p >> 16) & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0,
                         (p & 0xFF) / 255.0);
}

// Takes DC coordinates and returns buffer ones: with the origin at (10, 5), bounds {0, 0, 4, 4}
// become {10, 5, 14, 9}, then are cut by each clip rectangle.
std::vector<RECT> PixelRects(DeviceContext& dc, const RECT& bounds) {
    if (Renderer* r = Existing(dc)) cairo_surface_flush(r->surface);
    POINT o = dc.Origin();
    RECT b = Offset(bounds, o.x, o.y);
    std::vector<RECT> rects;
    for (const RECT& c : dc.BufferClip().Rects()) {
        RECT i = Intersection(c, b);
        if (!IsEmpty(i)) rects.push_back(i);
    }
    return rects;
}

void Done(DeviceContext& dc, const RECT& bounds) {
    if (Renderer* r = Existing(dc)) {
        cairo_surface_flush(r->surface);
        // Makes cairo reread pixels that were written without it.
        cairo_surface_mark_dirty(r->surface);
    }
    if (dc.IsMemory()) dc.GetBitmap().object->drawn = true;
    if (!dc.IsMonochrome()) return;
    PixelBuffer p = dc.Pixels();
    POINT o = dc.Origin();
    // Bounds may reach past the buffer, and the loop indexes rows unchecked. Pixels outside the
    // bounds keep their unreduced colours.
    RECT b = Intersection(Offset(bounds, o.x, o.y), RECT{0, 0, p.width, p.height});
    for (int y = b.top; y < b.bottom; ++y) {
        uint32_t* row = p.Row(y);
        for (int x = b.left; x < b.right; ++x) row[x] = PixelOf(Monochrome(ColorOf(row[x])));
    }
}

}  // namespace qw::gdi::draw
