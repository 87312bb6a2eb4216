// A region: a set of pixels made of rectangles (pixman's regions, through cairo).
#pragma once

#include <cairo.h>
#include <wingdi.h>

#include <vector>

#include "gdi/GdiObject.h"

namespace qw::gdi {

class Region : public Object {
public:
    Region();
    explicit Region(const RECT& rect);
    Region(const Region& other);
    Region& operator=(const Region& other);
    ~Region() override;

    DWORD Type() const override { return OBJ_REGION; }

    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Complexity() const;
    RECT Box() const;
    bool Contains(int x, int y) const;
    bool Equals(const Region& other) const;
    std::vector<RECT> Rects() const;

    void Set(const RECT& rect);
    void Offset(int dx, int dy);
    // RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF of this and `other`, kept here.
    bool Combine(const Region& other, int mode);
    void Intersect(const RECT& rect);
    void AddRect(int left, int top, int right, int bottom);

    const cairo_region_t* Raw() const { return region_; }

private:
    cairo_region_t* region_;
};

}  // namespace qw::gdi
