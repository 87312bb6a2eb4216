// A region: a set of pixels kept as rectangles in bands, as Windows keeps them: sorted
// top to bottom, each band a run of rows holding the same spans, left to right, that
// neither overlap nor touch; equal neighbouring bands are one.
#pragma once

#include <wingdi.h>

#include <vector>

#include "gdi/GdiObject.h"

namespace qw::gdi {

class Region : public Object {
public:
    Region() = default;
    explicit Region(const RECT& rect);
    Region(const Region& other) : Object(), rects_(other.rects_) {}
    Region& operator=(const Region& other) {
        rects_ = other.rects_;
        return *this;
    }

    DWORD Type() const override { return OBJ_REGION; }

    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Complexity() const;
    RECT Box() const;
    bool Contains(int x, int y) const;
    bool Equals(const Region& other) const;
    const std::vector<RECT>& Rects() const { return rects_; }

    void Set(const RECT& rect);
    void Offset(int dx, int dy);
    // RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF of this and `other`, kept here; false for
    // another mode.
    bool Combine(const Region& other, int mode);
    void Intersect(const RECT& rect);

    // Builds a region row by row, top to bottom: one span [left, right) of row y.
    void AppendRow(int y, int left, int right);

private:
    std::vector<RECT> rects_;
};

}  // namespace qw::gdi
