// Lines, rectangles and fills: LineTo, Rectangle, RoundRect, FillRect, FrameRect,
// FillRgn, PatBlt, SetPixel, GetPixel, DrawFocusRect.
#include <wingdi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "gdi/Color.h"
#include "gdi/DeviceContext.h"
#include "gdi/Rects.h"
#include "gdi/draw/Entries.h"
#include "gdi/draw/Render.h"
#include "gdi/draw/Rop.h"

namespace qw::gdi::draw {

namespace {

// Draws lines, outlines and solid fills on a device context in two ways: cairo paths for fills and
// wide pens, and direct pixel work for raster operations, single pixels and the focus frame.
// One-pixel pens are walked pixel by pixel, gathered into rectangles and painted through the same
// Fill that brushes use. The exported functions look up their DC first and return a failure value
// when there is none. Pixel changes are followed by Done() with the bounds touched, and pixel
// access goes through PixelRects() so that cairo's earlier drawing is in memory first.
void AddRect(cairo_t* cr, const RECT& r) {
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The smallest rectangle around the non-empty ones. Empty ones are skipped so that their
// coordinates cannot stretch the result; with nothing left it is {0, 0, 0, 0}.
RECT Bounds(const std::vector<RECT>& rects) {
    RECT b{0, 0, 0, 0};
    bool first = true;
    for (const RECT& r : rects) {
        if (IsEmpty(r)) continue;
        if (first) {
            b = r;
            first = false;
        } else {
            b = {std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right),
                 std::max(b.bottom, r.bottom)};
        }
    }
    return b;
}

// Paints all the rectangles as one cairo path with a single fill, then reports their union to
// Done(). Does nothing for a DC without pixels.
void Fill(DeviceContext& dc, const std::vector<RECT>& rects, COLORREF color) {
    cairo_t* cr = Cairo(dc);
    if (cr == nullptr) return;
    for (const RECT& r : rects)
        if (!IsEmpty(r)) AddRect(cr, r);
    SetSource(dc, cr, color);
    cairo_fill(cr);
    Done(dc, Bounds(rects));
}

// Cosmetic pens' dash patterns in pixels, on and off in turn.
struct Dashes {
    const int* lengths;
    int count;
};

// The arrays are static because the returned Dashes only points at them. Styles without a pattern
// get a count of 0, which CosmeticStroke::On() takes as a solid line.
Dashes DashesOf(UINT style) {
    static constexpr int kDash[] = {18, 6};
    static constexpr int kDot[] = {3, 3};
    static constexpr int kDashDot[] = {9, 6, 3, 6};
    static constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
    switch (style & PS_STYLE_MASK) {
        case PS_DASH:
            return {kDash, 2};
        case PS_DOT:
            return {kDot, 2};
        case PS_DASHDOT:
            return {kDashDot, 4};
        case PS_DASHDOTDOT:
            return {kDashDotDot, 6};
        default:
            return {nullptr, 0};
    }
}

// Where a run of pixels of a one-pixel line goes: on (the pen) or off (the gaps).
struct CosmeticStroke {
    std::vector<RECT> on;
    std::vector<RECT> off;
    Dashes dashes{nullptr, 0};
    int phase = 0;  // pixels drawn so far along the figure

    // Whether the next pixel belongs to a dash. With PS_DASH {18, 6} the period is 24: phase 20 is
    // past the 18 of the dash and 2 into entry 1, and odd entries are gaps.
    bool On() {
        if (dashes.count == 0) return true;
        int period = 0;
        for (int i = 0; i < dashes.count; ++i) period += dashes.lengths[i];
        int at = phase % period;
        for (int i = 0; i < dashes.count; ++i) {
            if (at < dashes.lengths[i]) return i % 2 == 0;
            at -= dashes.lengths[i];
        }
        return true;
    }

    // Files one pixel under on or off and advances the phase, so the pattern is measured in pixels
    // walked. On() has to be asked before the phase moves on.
    void Pixel(int x, int y) {
        std::vector<RECT>& runs = On() ? on : off;
        ++phase;
        // Pixels next to the last one in its row or column join its run.
        if (!runs.empty()) {
            // Only the latest run of the same list is tried. A run of a single pixel can still
            // grow either way; once it is two pixels long it fits only its own row or column test.
            // This keeps the rectangles handed to Fill few.
            RECT& last = runs.back();
            if (last.top == y && last.bottom == y + 1) {
                if (last.right == x) return void(last.right = x + 1);
                if (last.left == x + 1) return void(last.left = x);
            }
            if (last.left == x && last.right == x + 1) {
                if (last.bottom == y) return void(last.bottom = y + 1);
                if (last.top == y + 1) return void(last.top = y);
            }
        }
        runs.push_back({x, y, x + 1, y + 1});
    }

    // Bresenham from a to b; b itself is not drawn, as Windows draws lines.
    void Line(POINT a, POINT b) {
        // Equal points give zero steps, so nothing is drawn and the phase stays as it was.
        int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
        int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
        int steps = std::max(dx, dy);
        int x = a.x, y = a.y;
        if (dx >= dy) {
            int err = 2 * dy - dx;
            for (int i = 0; i < steps; ++i) {
                Pixel(x, y);
                // On an exact tie only a line going right steps sideways, which makes both
                // directions choose the same pixels. From (0,0) to (4,2) it draws (0,0), (1,1),
                // (2,1), (3,2); from (4,2) back it draws (4,2), (3,2), (2,1), (1,1).
                if (err > 0 || (err == 0 && sx > 0)) {
                    y += sy;
                    err -= 2 * dx;
                }
                err += 2 * dy;
                x += sx;
            }
        } else {
            int err = 2 * dx - dy;
            for (int i = 0; i < steps; ++i) {
                Pixel(x, y);
                // The same tie rule for steep lines, decided by the vertical direction.
                if (err > 0 || (err == 0 && sy > 0)) {
                    x += sx;
                    err -= 2 * dy;
                }
                err += 2 * dx;
                y += sy;
            }
        }
    }

    // Gaps are painted in the background colour only in OPAQUE mode and otherwise keep what is
    // below. The pen comes second, so it wins where a figure crosses its own gaps.
    void Draw(DeviceContext& dc, const Pen& pen) {
        if (dc.bkMode == OPAQUE && !off.empty()) Fill(dc, off, dc.bkColor);
        if (!on.empty()) Fill(dc, on, pen.Log().lopnColor);
    }
};

bool Cosmetic(const Pen& pen) {
    return pen.Width() <= 1;
}

// The centre of a wide pen's stroke for a line through pixel column (or row) c: an odd
// width covers c and as many pixels on either side, an even one one more before c.
double Centre(int c, int width) {
    // For c = 5, width 3 gives 5.5 and covers pixels 4 to 6, while width 2 gives 5 and covers
    // pixels 4 and 5.
    return width % 2 ? c + 0.5 : c;
}

// Strokes the path already on `cr` (the DC's cairo context).
void StrokeWide(DeviceContext& dc, cairo_t* cr, const Pen& pen, const RECT& bounds) {
    cairo_set_line_width(cr, pen.Width());
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetSource(dc, cr, pen.Log().lopnColor);
    cairo_stroke(cr);
    // The stroke reaches half its width beyond the path, so a margin of the full width on each
    // side covers it without rounding.
    int w = pen.Width();
    Done(dc, {bounds.left - w, bounds.top - w, bounds.right + w, bounds.bottom + w});
}

void RectPath(cairo_t* cr, double left, double top, double right, double bottom) {
    cairo_rectangle(cr, left, top, right - left, bottom - top);
}

// A rounded rectangle whose corners are quarters of a w x h ellipse.
void RoundPath(cairo_t* cr, double left, double top, double right, double bottom, double w,
               double h) {
    // The radii are held to half the sides so that opposite corners cannot overlap: a 100-pixel
    // side with w = 20 has rx = 10, but a 12-pixel side has 6.
    double rx = std::min(w / 2, (right - left) / 2), ry = std::min(h / 2, (bottom - top) / 2);
    if (rx <= 0 || ry <= 0) {
        RectPath(cr, left, top, right, bottom);
        return;
    }
    // A quarter of a unit circle, stretched to the ellipse by the scale. The restore undoes the
    // scale but keeps the path, so a later stroke has the same thickness all round.
    auto corner = [&](double cx, double cy, double from) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, from, from + M_PI / 2);
        cairo_restore(cr);
    };
    // Without a new sub-path the first arc would be joined by a line to any current point. The
    // corners then follow clockwise from the top right, and cairo_arc adds the straight side
    // leading to each next one.
    cairo_new_sub_path(cr);
    corner(right - rx, top + ry, -M_PI / 2);
    corner(right - rx, bottom - ry, 0);
    corner(left + rx, bottom - ry, M_PI / 2);
    corner(left + rx, top + ry, M_PI);
    cairo_close_path(cr);
}

// False both when no brush is selected and when the selected one is null; callers may use
// dc.brush.object only after this returns true.
bool FillBrush(DeviceContext& dc) {
    return dc.brush.object && !dc.brush.object->Null();
}

bool DrawPen(DeviceContext& dc) {
    return dc.pen.object && !dc.pen.object->Null();
}

// The device context, a rectangle and a brush (or a system colour's) of FillRect and
// FrameRect; false with the last error set when one of them is missing.
bool RectWithBrush(HDC hdc, const RECT* rect, HBRUSH hbr, std::shared_ptr<DeviceContext>* dc,
                   std::shared_ptr<Brush>* brush) {
    *dc = LookupDC(hdc);
    if (!*dc) return false;
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    *brush = BrushOrSystemColor(hbr);
    return *brush != nullptr;
}

}  // namespace

// The current position moves to (x, y) even if nothing can be drawn, so a following LineTo starts
// at the right place. The old position is taken first as the start of this line.
BOOL WINAPI LineTo(HDC hdc, int x, int y) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return FALSE;
    POINT from = dc->position;
    dc->position = {x, y};
    if (!DrawPen(*dc) || !Cairo(*dc)) return TRUE;
    const Pen& pen = *dc->pen.object;
    if (Cosmetic(pen)) {
        // A new stroke for each call, so the dash pattern starts again at phase 0 with every
        // LineTo.
        CosmeticStroke stroke;
        stroke.dashes = DashesOf(pen.Log().lopnStyle);
        stroke.Line(from, {x, y});
        stroke.Draw(*dc, pen);
        return TRUE;
    }
    // A wide pen is geometric: round ends, both end points drawn.
    cairo_t* cr = Cairo(*dc);
    int w = pen.Width();
    cairo_move_to(cr, Centre(from.x, w), Centre(from.y, w));
    cairo_line_to(cr, Centre(x, w), Centre(y, w));
    StrokeWide(*dc, cr, pen, Ordered(from.x, from.y, x, y));
    return TRUE;
}

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return FALSE;
    RECT r = Ordered(left, top, right, bottom);
    if (!Cairo(*dc)) return TRUE;
    // The brush fills the inside of the border's centre line: one pixel less wide and
    // high than the rectangle, which is all a null pen shows.
    if (FillBrush(*dc))
        Fill(*dc, {{r.left, r.top, r.right - 1, r.bottom - 1}}, dc->brush.object->Color());
    // The fill above may already have been drawn; only the border is left out for a null pen or a
    // rectangle without width or height.
    if (!DrawPen(*dc) || r.right - r.left < 1 || r.bottom - r.top < 1) return TRUE;
    const Pen& pen = *dc->pen.object;
    if (Cosmetic(pen)) {
        // The border lies inside the rectangle: its last column and row are right - 1 and
        // bottom - 1.
        CosmeticStroke stroke;
        stroke.dashes = DashesOf(pen.Log().lopnStyle);
        POINT corners[] = {{r.left, r.top},
                           {r.right - 1, r.top},
                           {r.right - 1, r.bottom - 1},
                           {r.left, r.bottom - 1},
                           {r.left, r.top}};
        // Each line omits its end point, which the next one draws as its start, so no corner is
        // missed. One stroke serves all four sides, which carries the dash phase round the
        // corners.
        for (int i = 0; i < 4; ++i) stroke.Line(corners[i], corners[i + 1]);
        // In a 1 x 1 rectangle all four lines have zero length, so this is the only pixel drawn.
        if (r.right - r.left == 1 || r.bottom - r.top == 1) stroke.Pixel(r.right - 1, r.bottom - 1);
        stroke.Draw(*dc, pen);
        return TRUE;
    }
    cairo_t* cr = Cairo(*dc);
    int w = pen.Width();
    if ((pen.Log().lopnStyle & PS_STYLE_MASK) == PS_INSIDEFRAME) {
        // The whole border inside the rectangle.
        RectPath(cr, r.left + w / 2.0, r.top + w / 2.0, r.right - w / 2.0, r.bottom - w / 2.0);
        // With a pen of 4 and sides at 0 and 20, the path runs at 2 and 18 and the stroke covers
        // exactly 0 to 20. StrokeWide is not used because its round joins would round off the
        // corners.
        cairo_set_line_width(cr, w);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        SetSource(*dc, cr, pen.Log().lopnColor);
        cairo_stroke(cr);
        Done(*dc, r);
        return TRUE;
    }
    // The path runs through the centre of the first and last pixel rows and columns, so part of a
    // wide border falls outside the rectangle; StrokeWide's margin reports that part too.
    RectPath(cr, Centre(r.left, w), Centre(r.top, w), Centre(r.right - 1, w),
             Centre(r.bottom - 1, w));
    StrokeWide(*dc, cr, pen, r);
    return TRUE;
}

BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return FALSE;
    RECT r = Ordered(left, top, right, bottom);
    cairo_t* cr = Cairo(*dc);
    if (!cr) return TRUE;
    double w = std::abs(width), h = std::abs(height);
    bool pen = DrawPen(*dc);
    int pw = pen ? dc->pen.object->Width() : 1;
    // The same centre line as Rectangle's border, rounded.
    double l = pen ? Centre(r.left, pw) : r.left, t = pen ? Centre(r.top, pw) : r.top;
    // The last column is right - 1, as in Rectangle. Without a pen the fill stops at that edge,
    // leaving out the last column and row.
    double rt = pen ? Centre(r.right - 1, pw) : r.right - 1;
    double b = pen ? Centre(r.bottom - 1, pw) : r.bottom - 1;
    if (FillBrush(*dc)) {
        RoundPath(cr, l, t, rt, b, w, h);
        SetSource(*dc, cr, dc->brush.object->Color());
        cairo_fill(cr);
        Done(*dc, r);
    }
    if (pen) {
        // cairo_fill used up the path, so it is built again. The stroke follows the fill's edge
        // and covers it.
        RoundPath(cr, l, t, rt, b, w, h);
        StrokeWide(*dc, cr, *dc->pen.object, r);
    }
    return TRUE;
}

int WINAPI FillRect(HDC hDC, CONST RECT* lprc, HBRUSH hbr) {
    std::shared_ptr<DeviceContext> dc;
    std::shared_ptr<Brush> brush;
    if (!RectWithBrush(hDC, lprc, hbr, &dc, &brush)) return FALSE;
    // Right and bottom are outside, as everywhere in Windows.
    if (!brush->Null() && !IsEmpty(*lprc)) Fill(*dc, {*lprc}, brush->Color());
    return TRUE;
}

int WINAPI FrameRect(HDC hDC, CONST RECT* lprc, HBRUSH hbr) {
    std::shared_ptr<DeviceContext> dc;
    std::shared_ptr<Brush> brush;
    if (!RectWithBrush(hDC, lprc, hbr, &dc, &brush)) return FALSE;
    const RECT& r = *lprc;
    if (brush->Null() || IsEmpty(r)) return TRUE;
    // Four strips one pixel thick, all inside the rectangle. They share the corner pixels, which
    // does no harm as they have a single colour.
    Fill(*dc,
         {{r.left, r.top, r.right, r.top + 1},
          {r.left, r.bottom - 1, r.right, r.bottom},
          {r.left, r.top, r.left + 1, r.bottom},
          {r.right - 1, r.top, r.right, r.bottom}},
         brush->Color());
    return TRUE;
}

BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return FALSE;
    std::shared_ptr<Region> region = Lookup<Region>(hrgn);
    // A missing region leaves the brush null too, so the one test below handles both failures.
    std::shared_ptr<Brush> brush = region ? BrushOrSystemColor(hbr) : nullptr;
    if (!brush) return FALSE;
    if (!brush->Null()) Fill(*dc, region->Rects(), brush->Color());
    return TRUE;
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return FALSE;
    uint8_t code = Rop3(rop);
    // There is no source bitmap here, so codes whose result depends on one are refused.
    if (UsesSource(code)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT r = Ordered(x, y, x + w, y + h);
    if (IsEmpty(r) || !Cairo(*dc)) return TRUE;
    bool pattern = UsesPattern(code);
    if (pattern && !FillBrush(*dc)) return TRUE;  // a hollow brush paints nothing
    // The brush is a single colour, so one pixel value serves the whole area; it stays 0 when the
    // code ignores the pattern.
    uint32_t p = pattern ? dc->Pixel(dc->brush.object->Color()) : 0;
    // These three results do not depend on the old pixels: the pattern itself, all bits clear and
    // all bits set. They can go through Fill instead of a read and write of every pixel.
    if (code == 0xF0 || code == 0x00 || code == 0xFF) {
        Fill(*dc, {r},
             code == 0xF0 ? dc->brush.object->Color()
             : code == 0  ? RGB(0, 0, 0)
                          : RGB(255, 255, 255));
        return TRUE;
    }
    PixelBuffer buffer = dc->Pixels();
    // The other codes combine with what is there. For 0x5A, bits 1, 3, 4 and 6 are set, the cases
    // where pattern and destination differ, so the result is their XOR.
    for (const RECT& c : PixelRects(*dc, r)) {
        for (int yy = c.top; yy < c.bottom; ++yy) {
            uint32_t* row = buffer.Row(yy);
            for (int xx = c.left; xx < c.right; ++xx) row[xx] = ApplyRop(code, p, 0, row[xx]);
        }
    }
    Done(*dc, r);
    return TRUE;
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return CLR_INVALID;
    std::vector<RECT> rects = PixelRects(*dc, {x, y, x + 1, y + 1});
    // No rectangle means that the pixel is clipped away or the DC has no pixels. Otherwise the
    // area is a single pixel, and rects[0] is its place in the buffer.
    if (rects.empty()) return CLR_INVALID;
    uint32_t p = dc->Pixel(color);
    dc->Pixels().Row(rects[0].top)[rects[0].left] = p;
    Done(*dc, {x, y, x + 1, y + 1});
    // The colour is converted back from the pixel value written, not simply echoed from the
    // argument.
    return ColorOf(p);
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return CLR_INVALID;
    // The clip applies to reading as well. Nothing is written, so Done() is not needed.
    std::vector<RECT> rects = PixelRects(*dc, {x, y, x + 1, y + 1});
    if (rects.empty()) return CLR_INVALID;
    return ColorOf(dc->Pixels().Row(rects[0].top)[rects[0].left]);
}

BOOL WINAPI DrawFocusRect(HDC hDC, CONST RECT* lprc) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hDC);
    if (!dc) return FALSE;
    if (lprc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const RECT& r = *lprc;
    if (IsEmpty(r) || !Cairo(*dc)) return TRUE;
    // Every other pixel of the one-pixel frame inverted (a checked pattern, XORed), so a
    // second call takes it away again.
    PixelBuffer buffer = dc->Pixels();
    // Subtracting the origin ties the checks to the DC's coordinates instead of the buffer's, so
    // the pattern stays the same when the DC's place in the buffer changes.
    POINT o = dc->Origin();
    auto invert = [&](const RECT& edge) {
        for (const RECT& c : PixelRects(*dc, edge)) {
            for (int yy = c.top; yy < c.bottom; ++yy) {
                uint32_t* row = buffer.Row(yy);
                for (int xx = c.left; xx < c.right; ++xx)
                    if (((xx - o.x) + (yy - o.y)) % 2 == 0) row[xx] ^= 0x00FFFFFF;
            }
        }
    };
    // No pixel may be inverted twice, as that would restore it: the side edges leave out the
    // corners, and a frame one pixel high or wide skips its second edge. A 4 x 3 frame at (0,0)
    // inverts (0,0), (2,0), (3,1), (0,2) and (2,2).
    invert({r.left, r.top, r.right, r.top + 1});
    if (r.bottom - r.top > 1) invert({r.left, r.bottom - 1, r.right, r.bottom});
    invert({r.left, r.top + 1, r.left + 1, r.bottom - 1});
    if (r.right - r.left > 1) invert({r.right - 1, r.top + 1, r.right, r.bottom - 1});
    Done(*dc, r);
    return TRUE;
}

}  // namespace qw::gdi::draw
