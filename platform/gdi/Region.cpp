// Regions: boolean operations band by band.
#include "gdi/Region.h"

#include <algorithm>
#include <utility>

namespace qw::gdi {
namespace {

using Spans = std::vector<std::pair<int, int>>;

// The spans of the band that holds row y (bands do not overlap).
Spans SpansAt(const std::vector<RECT>& rects, int y) {
    Spans spans;
    for (const RECT& r : rects) {
        if (r.top > y) break;
        if (r.bottom > y) spans.emplace_back(r.left, r.right);
    }
    return spans;
}

bool Keep(int mode, bool a, bool b) {
    switch (mode) {
        case RGN_AND:
            return a && b;
        case RGN_OR:
            return a || b;
        case RGN_XOR:
            return a != b;
        default:  // RGN_DIFF
            return a && !b;
    }
}

// Where along a row the operation holds: a sweep over both lists' edges.
Spans CombineSpans(const Spans& a, const Spans& b, int mode) {
    std::vector<int> edges;
    for (const auto& s : a) edges.insert(edges.end(), {s.first, s.second});
    for (const auto& s : b) edges.insert(edges.end(), {s.first, s.second});
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    auto inside = [](const Spans& spans, int x) {
        for (const auto& s : spans)
            if (x >= s.first && x < s.second) return true;
        return false;
    };
    Spans out;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        int x = edges[i];
        if (!Keep(mode, inside(a, x), inside(b, x))) continue;
        if (!out.empty() && out.back().second == x)
            out.back().second = edges[i + 1];
        else
            out.emplace_back(x, edges[i + 1]);
    }
    return out;
}

// Adds a band below the others, joining it to the last band when that one ends where it
// starts and has the same spans.
void AppendBand(std::vector<RECT>* rects, int top, int bottom, const Spans& spans) {
    if (spans.empty() || top >= bottom) return;
    if (!rects->empty() && rects->back().bottom == top) {
        int lastTop = rects->back().top;
        size_t first = rects->size();
        while (first > 0 && (*rects)[first - 1].top == lastTop) --first;
        bool same = rects->size() - first == spans.size();
        for (size_t i = 0; same && i < spans.size(); ++i)
            same = (*rects)[first + i].left == spans[i].first &&
                   (*rects)[first + i].right == spans[i].second;
        if (same) {
            for (size_t i = first; i < rects->size(); ++i) (*rects)[i].bottom = bottom;
            return;
        }
    }
    for (const auto& s : spans) rects->push_back({s.first, top, s.second, bottom});
}

}  // namespace

Region::Region(const RECT& rect) {
    Set(rect);
}

int Region::Complexity() const {
    return rects_.empty() ? NULLREGION : rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT Region::Box() const {
    if (rects_.empty()) return {0, 0, 0, 0};
    RECT box = rects_.front();
    for (const RECT& r : rects_) {
        box.left = std::min(box.left, r.left);
        box.right = std::max(box.right, r.right);
    }
    box.bottom = rects_.back().bottom;
    return box;
}

bool Region::Contains(int x, int y) const {
    for (const RECT& r : rects_)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

bool Region::Equals(const Region& other) const {
    return std::equal(rects_.begin(), rects_.end(), other.rects_.begin(), other.rects_.end(),
                      [](const RECT& a, const RECT& b) {
                          return a.left == b.left && a.top == b.top && a.right == b.right &&
                                 a.bottom == b.bottom;
                      });
}

void Region::Set(const RECT& rect) {
    rects_.clear();
    // Windows orders the corners itself: CreateRectRgn(10, 10, 0, 0) is the same region.
    RECT r{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
           std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
    if (r.left < r.right && r.top < r.bottom) rects_.push_back(r);
}

void Region::Offset(int dx, int dy) {
    for (RECT& r : rects_) r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

bool Region::Combine(const Region& other, int mode) {
    if (mode < RGN_AND || mode > RGN_DIFF) return false;
    std::vector<int> rows;
    for (const RECT& r : rects_) rows.insert(rows.end(), {r.top, r.bottom});
    for (const RECT& r : other.rects_) rows.insert(rows.end(), {r.top, r.bottom});
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<RECT> out;
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        int y = rows[i];
        AppendBand(&out, y, rows[i + 1],
                   CombineSpans(SpansAt(rects_, y), SpansAt(other.rects_, y), mode));
    }
    rects_ = std::move(out);
    return true;
}

void Region::Intersect(const RECT& rect) {
    Combine(Region(rect), RGN_AND);
}

void Region::AppendRow(int y, int left, int right) {
    if (left >= right) return;
    AppendBand(&rects_, y, y + 1, {{left, right}});
}

}  // namespace qw::gdi
