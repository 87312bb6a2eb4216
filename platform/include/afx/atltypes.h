// Points, sizes and rectangles with the members and operators programs use. Each
// has the layout of its record (POINT, SIZE, RECT) and passes wherever one is asked.
#pragma once

#include <windef.h>

#include <algorithm>
#include <type_traits>

class CSize;
class CRect;

class CPoint : public tagPOINT {
public:
    constexpr CPoint() : tagPOINT{0, 0} {}
    constexpr CPoint(int initX, int initY) : tagPOINT{initX, initY} {}
    constexpr CPoint(POINT initPt) : tagPOINT(initPt) {}
    constexpr CPoint(SIZE initSize) : tagPOINT{initSize.cx, initSize.cy} {}
    // From a mouse message's lParam: signed x in the low word, y in the high word.
    constexpr explicit CPoint(LPARAM dwPoint)
        : tagPOINT{static_cast<short>(dwPoint & 0xFFFF),
                   static_cast<short>((dwPoint >> 16) & 0xFFFF)} {}

    constexpr void Offset(int xOffset, int yOffset) {
        x += xOffset;
        y += yOffset;
    }
    constexpr void Offset(POINT point) { Offset(point.x, point.y); }
    constexpr void Offset(SIZE size) { Offset(size.cx, size.cy); }
    constexpr void SetPoint(int X, int Y) {
        x = X;
        y = Y;
    }

    constexpr bool operator==(POINT point) const { return x == point.x && y == point.y; }
    constexpr bool operator!=(POINT point) const { return !(*this == point); }
    constexpr void operator+=(SIZE size) { Offset(size); }
    constexpr void operator-=(SIZE size) { Offset(-size.cx, -size.cy); }
    constexpr void operator+=(POINT point) { Offset(point); }
    constexpr void operator-=(POINT point) { Offset(-point.x, -point.y); }
    constexpr CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
    constexpr CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
    constexpr CPoint operator-() const { return CPoint(-x, -y); }
    constexpr CPoint operator+(POINT point) const { return CPoint(x + point.x, y + point.y); }
    // The distance between two points.
    constexpr CSize operator-(POINT point) const;
    CRect operator+(const RECT* lpRect) const;
    CRect operator-(const RECT* lpRect) const;
};

class CSize : public tagSIZE {
public:
    constexpr CSize() : tagSIZE{0, 0} {}
    constexpr CSize(int initCX, int initCY) : tagSIZE{initCX, initCY} {}
    constexpr CSize(SIZE initSize) : tagSIZE(initSize) {}
    constexpr CSize(POINT initPt) : tagSIZE{initPt.x, initPt.y} {}

    constexpr void SetSize(int CX, int CY) {
        cx = CX;
        cy = CY;
    }
    constexpr bool operator==(SIZE size) const { return cx == size.cx && cy == size.cy; }
    constexpr bool operator!=(SIZE size) const { return !(*this == size); }
    constexpr void operator+=(SIZE size) {
        cx += size.cx;
        cy += size.cy;
    }
    constexpr void operator-=(SIZE size) {
        cx -= size.cx;
        cy -= size.cy;
    }
    constexpr CSize operator+(SIZE size) const { return CSize(cx + size.cx, cy + size.cy); }
    constexpr CSize operator-(SIZE size) const { return CSize(cx - size.cx, cy - size.cy); }
    constexpr CSize operator-() const { return CSize(-cx, -cy); }
    constexpr CPoint operator+(POINT point) const { return CPoint(cx + point.x, cy + point.y); }
    constexpr CPoint operator-(POINT point) const { return CPoint(cx - point.x, cy - point.y); }
    CRect operator+(const RECT* lpRect) const;
    CRect operator-(const RECT* lpRect) const;
};

constexpr CSize CPoint::operator-(POINT point) const {
    return CSize(x - point.x, y - point.y);
}

// Right and bottom lie outside the rectangle, as everywhere in the system.
class CRect : public tagRECT {
public:
    constexpr CRect() : tagRECT{0, 0, 0, 0} {}
    constexpr CRect(int l, int t, int r, int b) : tagRECT{l, t, r, b} {}
    constexpr CRect(const RECT& srcRect) : tagRECT(srcRect) {}
    constexpr CRect(LPCRECT lpSrcRect) : tagRECT(*lpSrcRect) {}
    constexpr CRect(POINT point, SIZE size)
        : tagRECT{point.x, point.y, point.x + size.cx, point.y + size.cy} {}
    constexpr CRect(POINT topLeft, POINT bottomRight)
        : tagRECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr CSize Size() const { return CSize(Width(), Height()); }
    // The corners as points stored in the rectangle, as the class library lays them out.
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(this); }
    CPoint& BottomRight() { return *(reinterpret_cast<CPoint*>(this) + 1); }
    const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(this); }
    const CPoint& BottomRight() const { return *(reinterpret_cast<const CPoint*>(this) + 1); }
    constexpr CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    // Empty: no width or no height (also when inverted).
    constexpr BOOL IsRectEmpty() const { return left >= right || top >= bottom; }
    constexpr BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    constexpr BOOL PtInRect(POINT point) const {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }
    constexpr BOOL EqualRect(LPCRECT lpRect) const {
        return left == lpRect->left && top == lpRect->top && right == lpRect->right &&
               bottom == lpRect->bottom;
    }

    constexpr void SetRect(int x1, int y1, int x2, int y2) {
        left = x1;
        top = y1;
        right = x2;
        bottom = y2;
    }
    constexpr void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    constexpr void CopyRect(LPCRECT lpSrcRect) { *static_cast<RECT*>(this) = *lpSrcRect; }

    constexpr void InflateRect(int x, int y) {
        left -= x;
        top -= y;
        right += x;
        bottom += y;
    }
    constexpr void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
    constexpr void InflateRect(LPCRECT lpRect) {
        left -= lpRect->left;
        top -= lpRect->top;
        right += lpRect->right;
        bottom += lpRect->bottom;
    }
    constexpr void InflateRect(int l, int t, int r, int b) {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    constexpr void DeflateRect(int x, int y) { InflateRect(-x, -y); }
    constexpr void DeflateRect(SIZE size) { InflateRect(-size.cx, -size.cy); }
    constexpr void DeflateRect(LPCRECT lpRect) {
        left += lpRect->left;
        top += lpRect->top;
        right -= lpRect->right;
        bottom -= lpRect->bottom;
    }
    constexpr void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }

    constexpr void OffsetRect(int x, int y) {
        left += x;
        top += y;
        right += x;
        bottom += y;
    }
    constexpr void OffsetRect(POINT point) { OffsetRect(point.x, point.y); }
    constexpr void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
    constexpr void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    constexpr void MoveToXY(POINT point) { MoveToXY(point.x, point.y); }

    // Swaps left and right, top and bottom, where they are inverted.
    constexpr void NormalizeRect() {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }

    // The overlap of two rectangles; FALSE and an empty (0,0,0,0) one when they do not overlap.
    constexpr BOOL IntersectRect(LPCRECT lpRect1, LPCRECT lpRect2) {
        CRect r(std::max(lpRect1->left, lpRect2->left), std::max(lpRect1->top, lpRect2->top),
                std::min(lpRect1->right, lpRect2->right),
                std::min(lpRect1->bottom, lpRect2->bottom));
        if (CRect(lpRect1).IsRectEmpty() || CRect(lpRect2).IsRectEmpty() || r.IsRectEmpty()) {
            SetRectEmpty();
            return FALSE;
        }
        *this = r;
        return TRUE;
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    constexpr BOOL UnionRect(LPCRECT lpRect1, LPCRECT lpRect2) {
        CRect a(lpRect1), b(lpRect2);
        if (a.IsRectEmpty())
            a = b;
        else if (!b.IsRectEmpty())
            a = CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                      std::max(a.bottom, b.bottom));
        if (a.IsRectEmpty()) {
            SetRectEmpty();
            return FALSE;
        }
        *this = a;
        return TRUE;
    }

    constexpr bool operator==(const RECT& rect) const { return EqualRect(&rect); }
    constexpr bool operator!=(const RECT& rect) const { return !EqualRect(&rect); }
    constexpr void operator+=(POINT point) { OffsetRect(point); }
    constexpr void operator+=(SIZE size) { OffsetRect(size); }
    constexpr void operator+=(LPCRECT lpRect) { InflateRect(lpRect); }
    constexpr void operator-=(POINT point) { OffsetRect(-point.x, -point.y); }
    constexpr void operator-=(SIZE size) { OffsetRect(-size.cx, -size.cy); }
    constexpr void operator-=(LPCRECT lpRect) { DeflateRect(lpRect); }
    constexpr void operator&=(const RECT& rect) { IntersectRect(this, &rect); }
    constexpr void operator|=(const RECT& rect) { UnionRect(this, &rect); }
    constexpr CRect operator+(POINT point) const {
        CRect r(*this);
        r.OffsetRect(point);
        return r;
    }
    constexpr CRect operator-(POINT point) const {
        CRect r(*this);
        r.OffsetRect(-point.x, -point.y);
        return r;
    }
    constexpr CRect operator+(SIZE size) const {
        CRect r(*this);
        r.OffsetRect(size);
        return r;
    }
    constexpr CRect operator-(SIZE size) const {
        CRect r(*this);
        r.OffsetRect(-size.cx, -size.cy);
        return r;
    }
    constexpr CRect operator+(LPCRECT lpRect) const {
        CRect r(*this);
        r.InflateRect(lpRect);
        return r;
    }
    constexpr CRect operator-(LPCRECT lpRect) const {
        CRect r(*this);
        r.DeflateRect(lpRect);
        return r;
    }
    constexpr CRect operator&(const RECT& rect2) const {
        CRect r;
        r.IntersectRect(this, &rect2);
        return r;
    }
    constexpr CRect operator|(const RECT& rect2) const {
        CRect r;
        r.UnionRect(this, &rect2);
        return r;
    }
};

inline CRect CPoint::operator+(const RECT* lpRect) const {
    return CRect(lpRect) + *this;
}
inline CRect CPoint::operator-(const RECT* lpRect) const {
    return CRect(lpRect) - *this;
}
inline CRect CSize::operator+(const RECT* lpRect) const {
    return CRect(lpRect) + *this;
}
inline CRect CSize::operator-(const RECT* lpRect) const {
    return CRect(lpRect) - *this;
}

// Each passes by address where its record is asked (LPPOINT, LPSIZE, LPRECT).
static_assert(sizeof(CPoint) == sizeof(POINT) && alignof(CPoint) == alignof(POINT));
static_assert(sizeof(CSize) == sizeof(SIZE) && alignof(CSize) == alignof(SIZE));
static_assert(sizeof(CRect) == sizeof(RECT) && alignof(CRect) == alignof(RECT));
static_assert(std::is_standard_layout_v<CPoint> && std::is_standard_layout_v<CRect>);
