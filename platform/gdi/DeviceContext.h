// A device context: where it draws (a memory DC's selected bitmap, or pixels the window
// layer owns), what it draws with, and where it may draw (the window's visible part and
// the program's clip region). Coordinates are MM_TEXT: one unit a pixel, from the DC's
// origin.
#pragma once

#include <wingdi.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "gdi/Bitmap.h"
#include "gdi/Brush.h"
#include "gdi/Font.h"
#include "gdi/GdiObject.h"
#include "gdi/Pen.h"
#include "gdi/Region.h"
#include "gdi/Surface.h"

namespace qw::gdi {

// An object selected into a DC, counted on the object while it stays selected.
template <class T>
class Selected {
public:
    Selected() = default;
    Selected(uint32_t h, std::shared_ptr<T> o) : handle(h), object(std::move(o)) {
        if (object) ++object->selections;
    }
    Selected(const Selected& other) : Selected(other.handle, other.object) {}
    Selected& operator=(const Selected& other) {
        Selected copy(other);
        std::swap(handle, copy.handle);
        std::swap(object, copy.object);
        return *this;
    }
    ~Selected() {
        if (object) --object->selections;
    }

    uint32_t handle = 0;
    std::shared_ptr<T> object;
};

// What SaveDC keeps and RestoreDC puts back.
struct DCState {
    Selected<Pen> pen;
    Selected<Brush> brush;
    Selected<Font> font;
    Selected<Bitmap> bitmap;  // a memory DC's
    COLORREF textColor;
    COLORREF bkColor;
    int bkMode;
    POINT position;
    std::optional<Region> clip;
};

class DeviceContext : public Object {
public:
    // A memory DC, with the 1x1 monochrome stock bitmap selected.
    DeviceContext();
    // A DC over pixels somebody else owns.
    DeviceContext(const PixelBuffer& pixels, POINT origin, const Region* visible);
    ~DeviceContext() override;

    DWORD Type() const override { return memory_ ? OBJ_MEMDC : OBJ_DC; }
    bool IsMemory() const { return memory_; }

    Selected<Pen> pen;
    Selected<Brush> brush;
    Selected<Font> font;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    POINT position{0, 0};

    const Selected<Bitmap>& GetBitmap() const { return bitmap_; }
    // Selects the bitmap of a memory DC; false when it is in another DC already.
    bool SelectBitmap(const Selected<Bitmap>& bitmap);
    void Retarget(const PixelBuffer& pixels, POINT origin, const Region* visible);

    // The program's clip region (SelectClipRgn), in the DC's coordinates; null for none.
    void SetClip(const Region* clip);
    const Region* Clip() const { return clip_ ? &*clip_ : nullptr; }
    // Where drawing may land, in the DC's coordinates.
    Region Drawable();

    PixelBuffer Pixels() const;
    POINT Origin() const { return origin_; }
    bool IsMonochrome() const;
    int BitsPerPixel() const { return IsMonochrome() ? 1 : 32; }
    // The pixel that a colour becomes on this DC's target.
    uint32_t Pixel(COLORREF color) const;
    // Everything drawing may touch, in the buffer's coordinates.
    const Region& BufferClip();

    // What the drawing library keeps for this DC (its cairo context over the target),
    // dropped when the target changes; the counter tells it when the clip did.
    std::shared_ptr<void> renderer;
    unsigned clipVersion = 0;

    // SaveDC's states, the first saved first.
    std::vector<DCState> saved;

private:
    void TargetChanged();

    bool memory_;
    Selected<Bitmap> bitmap_;
    PixelBuffer external_{};
    POINT origin_{0, 0};
    std::optional<Region> visible_;     // DC coordinates
    std::optional<Region> clip_;        // DC coordinates
    std::optional<Region> bufferClip_;  // everything allowed, in buffer coordinates
};

// The DC behind a handle, or null with ERROR_INVALID_HANDLE.
std::shared_ptr<DeviceContext> LookupDC(HDC dc);

}  // namespace qw::gdi
