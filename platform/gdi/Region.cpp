// Regions on cairo's region type.
#include "gdi/Region.h"

#include <algorithm>
#include <utility>

namespace qw::gdi {
namespace {

cairo_rectangle_int_t Cairo(const RECT& r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

}  // namespace

Region::Region() : region_(cairo_region_create()) {}

Region::Region(const RECT& rect) : region_(cairo_region_create()) {
    Set(rect);
}

Region::Region(const Region& other) : Object(), region_(cairo_region_copy(other.region_)) {}

Region& Region::operator=(const Region& other) {
    if (this != &other) {
        cairo_region_t* copy = cairo_region_copy(other.region_);
        cairo_region_destroy(region_);
        region_ = copy;
    }
    return *this;
}

Region::~Region() {
    cairo_region_destroy(region_);
}

int Region::Complexity() const {
    int n = cairo_region_num_rectangles(region_);
    return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT Region::Box() const {
    if (cairo_region_is_empty(region_)) return {0, 0, 0, 0};
    cairo_rectangle_int_t r;
    cairo_region_get_extents(region_, &r);
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

bool Region::Contains(int x, int y) const {
    return cairo_region_contains_point(region_, x, y);
}

bool Region::Equals(const Region& other) const {
    return cairo_region_equal(region_, other.region_);
}

std::vector<RECT> Region::Rects() const {
    int n = cairo_region_num_rectangles(region_);
    std::vector<RECT> rects;
    rects.reserve(n);
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region_, i, &r);
        rects.push_back({r.x, r.y, r.x + r.width, r.y + r.height});
    }
    return rects;
}

void Region::Set(const RECT& rect) {
    cairo_region_destroy(region_);
    // Windows orders the corners itself: CreateRectRgn(10, 10, 0, 0) is the same region.
    RECT r{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
           std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
    if (r.left == r.right || r.top == r.bottom) {
        region_ = cairo_region_create();
        return;
    }
    cairo_rectangle_int_t c = Cairo(r);
    region_ = cairo_region_create_rectangle(&c);
}

void Region::Offset(int dx, int dy) {
    cairo_region_translate(region_, dx, dy);
}

bool Region::Combine(const Region& other, int mode) {
    switch (mode) {
        case RGN_AND:
            return cairo_region_intersect(region_, other.region_) == CAIRO_STATUS_SUCCESS;
        case RGN_OR:
            return cairo_region_union(region_, other.region_) == CAIRO_STATUS_SUCCESS;
        case RGN_XOR:
            return cairo_region_xor(region_, other.region_) == CAIRO_STATUS_SUCCESS;
        case RGN_DIFF:
            return cairo_region_subtract(region_, other.region_) == CAIRO_STATUS_SUCCESS;
        default:
            return false;
    }
}

void Region::Intersect(const RECT& rect) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
        cairo_region_destroy(region_);
        region_ = cairo_region_create();
        return;
    }
    cairo_rectangle_int_t c = Cairo(rect);
    cairo_region_intersect_rectangle(region_, &c);
}

void Region::AddRect(int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top) return;
    cairo_rectangle_int_t c{left, top, right - left, bottom - top};
    cairo_region_union_rectangle(region_, &c);
}

}  // namespace qw::gdi
