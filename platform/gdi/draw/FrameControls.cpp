// DrawEdge and DrawFrameControl in Windows' classic look: push buttons, check boxes,
// radio buttons and the size grip, in the system colours.
#include <wingdi.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gdi/DeviceContext.h"
#include "gdi/Rects.h"
#include "gdi/draw/Entries.h"
#include "gdi/draw/Render.h"

namespace qw::gdi::draw {

namespace {

struct Painter {
    DeviceContext& dc;
    std::vector<RECT> touched;

    void Fill(const RECT& r, int sysColor) {
        if (IsEmpty(r)) return;
        cairo_t* cr = Cairo(dc);
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        SetSource(dc, cr, GetSysColor(sysColor));
        cairo_fill(cr);
        touched.push_back(r);
    }

    void Pixel(int x, int y, int sysColor) { Fill({x, y, x + 1, y + 1}, sysColor); }

    // One ring of an edge: the top and left lines in one colour, then the bottom and
    // right ones (which own the two far corners) in the other.
    void Ring(const RECT& r, UINT sides, int topLeft, int bottomRight) {
        if (sides & BF_TOP) Fill({r.left, r.top, r.right - 1, r.top + 1}, topLeft);
        if (sides & BF_LEFT) Fill({r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
        if (sides & BF_BOTTOM) Fill({r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
        if (sides & BF_RIGHT) Fill({r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    }

    void Finish() {
        RECT b{0, 0, 0, 0};
        for (const RECT& r : touched)
            b = IsEmpty(b) ? r
                           : RECT{std::min(b.left, r.left), std::min(b.top, r.top),
                                  std::max(b.right, r.right), std::max(b.bottom, r.bottom)};
        Done(dc, b);
    }
};

RECT Inset(const RECT& r, UINT sides) {
    return {r.left + ((sides & BF_LEFT) ? 1 : 0), r.top + ((sides & BF_TOP) ? 1 : 0),
            r.right - ((sides & BF_RIGHT) ? 1 : 0), r.bottom - ((sides & BF_BOTTOM) ? 1 : 0)};
}

void Edge(Painter& p, RECT* rect, UINT edge, UINT flags) {
    RECT r = *rect;
    UINT sides = flags & BF_RECT;
    int outerTL = -1, outerBR = -1, innerTL = -1, innerBR = -1;
    if (flags & BF_MONO) {
        outerTL = outerBR = COLOR_WINDOWFRAME;
        innerTL = innerBR = COLOR_WINDOW;
    } else if (flags & BF_FLAT) {
        outerTL = outerBR = COLOR_BTNSHADOW;
        innerTL = innerBR = COLOR_BTNFACE;
    } else {
        if (edge & BDR_RAISEDOUTER) {
            outerTL = (flags & BF_SOFT) ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT;
            outerBR = COLOR_3DDKSHADOW;
        } else if (edge & BDR_SUNKENOUTER) {
            outerTL = COLOR_BTNSHADOW;
            outerBR = COLOR_BTNHIGHLIGHT;
        }
        if (edge & BDR_RAISEDINNER) {
            innerTL = (flags & BF_SOFT) ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT;
            innerBR = COLOR_BTNSHADOW;
        } else if (edge & BDR_SUNKENINNER) {
            innerTL = COLOR_3DDKSHADOW;
            innerBR = COLOR_3DLIGHT;
        }
    }
    if (outerTL >= 0) {
        p.Ring(r, sides, outerTL, outerBR);
        r = Inset(r, sides);
    }
    if (innerTL >= 0) {
        p.Ring(r, sides, innerTL, innerBR);
        r = Inset(r, sides);
    }
    if (flags & BF_MIDDLE) p.Fill(r, (flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE);
    if (flags & BF_ADJUST) *rect = r;
}

void PushButton(Painter& p, RECT* rc, UINT state) {
    UINT flags = BF_RECT | BF_SOFT | BF_MIDDLE | (state & DFCS_FLAT ? BF_FLAT : 0) |
                 (state & DFCS_MONO ? BF_MONO : 0) | (state & DFCS_ADJUSTRECT ? BF_ADJUST : 0);
    bool down = state & (DFCS_PUSHED | DFCS_CHECKED);
    RECT r = *rc;
    Edge(p, &r, down ? EDGE_SUNKEN : EDGE_RAISED, flags | BF_ADJUST);
    // A button that stays down (checked, not pressed) has a lighter face.
    if ((state & DFCS_CHECKED) && !(state & DFCS_PUSHED)) p.Fill(r, COLOR_3DLIGHT);
    if (state & DFCS_ADJUSTRECT) *rc = r;
}

// The box of a check box or radio button: as high as the rectangle allows, at most 13
// pixels, at its left, vertically centred.
RECT GlyphBox(const RECT& rc, int size) {
    int s = std::min({size, rc.right - rc.left, rc.bottom - rc.top});
    int top = rc.top + (rc.bottom - rc.top - s) / 2;
    return {rc.left, top, rc.left + s, top + s};
}

void CheckBox(Painter& p, const RECT& rc, UINT state) {
    RECT box = GlyphBox(rc, 13);
    RECT inside = box;
    Edge(p, &inside, EDGE_SUNKEN, BF_RECT | BF_ADJUST | (state & DFCS_FLAT ? BF_FLAT : 0));
    bool grey = state & (DFCS_INACTIVE | DFCS_PUSHED);
    p.Fill(inside, grey ? COLOR_BTNFACE : COLOR_WINDOW);
    if (!(state & DFCS_CHECKED)) return;
    // The tick, seven pixels wide, in the middle of the box.
    static constexpr const char* kTick[] = {"......#", ".....##", "#...###", "##.###.",
                                            "#####..", ".###...", "..#...."};
    int ink =
        (state & DFCS_INACTIVE) || (state & DFCS_BUTTON3STATE) ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT;
    int x0 = inside.left + (inside.right - inside.left - 7) / 2;
    int y0 = inside.top + (inside.bottom - inside.top - 7) / 2;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            if (kTick[y][x] == '#') p.Pixel(x0 + x, y0 + y, ink);
}

void RadioButton(Painter& p, const RECT& rc, UINT state) {
    RECT box = GlyphBox(rc, 12);
    int size = box.right - box.left;
    double centre = (size - 1) / 2.0, r = size / 2.0;
    int face = (state & (DFCS_INACTIVE | DFCS_PUSHED)) ? COLOR_BTNFACE : COLOR_WINDOW;
    int dot = (state & DFCS_INACTIVE) ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT;
    // Two rings by each pixel's distance from the centre: dark above the rising
    // diagonal, light below it, as light from the top left falls on a hollow.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double d = std::hypot(x - centre, y - centre);
            bool upper = x + y < size - 1;
            int color;
            if (d > r)
                continue;
            else if (d > r - 1.2)
                color = upper ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
            else if (d > r - 2.2)
                color = upper ? COLOR_3DDKSHADOW : COLOR_3DLIGHT;
            else if ((state & DFCS_CHECKED) && d < r / 3 + 0.4)
                color = dot;
            else
                color = face;
            p.Pixel(box.left + x, box.top + y, color);
        }
    }
}

// Three pairs of shadow lines, each with a highlight line above it, running across the
// corner: the classic grip of a sizable window's corner.
void SizeGrip(Painter& p, const RECT& rc, UINT state, bool mirrored) {
    if (!(state & DFCS_TRANSPARENT)) p.Fill(rc, COLOR_BTNFACE);
    int size = std::min(rc.right - rc.left, rc.bottom - rc.top);
    // Counted outward from the corner pixel: shadow, shadow, highlight, gap; three times.
    for (int d = 1; d < size && d <= 11; ++d) {
        int phase = (d - 1) % 4;
        if (phase == 3) continue;
        int color = phase == 2 ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW;
        for (int i = 0; i <= d; ++i) {
            int x = mirrored ? rc.left + i : rc.right - 1 - i;
            int y = rc.bottom - 1 - (d - i);
            if (y >= rc.top) p.Pixel(x, y, color);
        }
    }
}

}  // namespace

BOOL WINAPI DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return FALSE;
    if (qrc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!Cairo(*dc)) return TRUE;
    Painter p{*dc, {}};
    Edge(p, qrc, edge, grfFlags);
    p.Finish();
    return TRUE;
}

BOOL WINAPI DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return FALSE;
    if (lprc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    UINT kind = uState & 0xFF;
    bool known =
        (uType == DFC_BUTTON && (kind == DFCS_BUTTONPUSH || kind == DFCS_BUTTONCHECK ||
                                 kind == DFCS_BUTTON3STATE || kind == DFCS_BUTTONRADIO)) ||
        (uType == DFC_SCROLL && (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT));
    // Caption buttons, menu glyphs and scroll arrows are not drawn here.
    if (!known) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!Cairo(*dc)) return TRUE;
    Painter p{*dc, {}};
    if (uType == DFC_BUTTON && kind == DFCS_BUTTONPUSH)
        PushButton(p, lprc, uState);
    else if (uType == DFC_BUTTON && kind == DFCS_BUTTONRADIO)
        RadioButton(p, *lprc, uState);
    else if (uType == DFC_BUTTON)
        CheckBox(p, *lprc, uState);
    else
        SizeGrip(p, *lprc, uState, kind == DFCS_SCROLLSIZEGRIPRIGHT);
    p.Finish();
    return TRUE;
}

}  // namespace qw::gdi::draw
