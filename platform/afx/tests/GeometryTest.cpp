// Points, sizes and rectangles: the members programs use, with the system's rule
// that right and bottom lie outside.
#include <afxwin.h>
#include <gtest/gtest.h>

namespace {

TEST(Geometry, RectangleMeasuresAndCornersAreItsOwnFields) {
    CRect r(10, 20, 50, 80);
    EXPECT_EQ(r.Width(), 40);
    EXPECT_EQ(r.Height(), 60);
    EXPECT_EQ(r.Size(), CSize(40, 60));
    EXPECT_EQ(r.CenterPoint(), CPoint(30, 50));
    // TopLeft and BottomRight are references into the rectangle.
    r.TopLeft() = CPoint(0, 0);
    r.BottomRight().Offset(1, 1);
    EXPECT_EQ(r, CRect(0, 0, 51, 81));
    // As LPRECT and LPCRECT wherever a RECT* is asked.
    RECT* raw = r;
    raw->left = 5;
    const CRect& cr = r;
    EXPECT_EQ(static_cast<LPCRECT>(cr)->left, 5);
    EXPECT_EQ(CRect(CPoint(1, 2), CSize(3, 4)), CRect(1, 2, 4, 6));
    EXPECT_EQ(CRect(CPoint(1, 2), CPoint(3, 4)), CRect(1, 2, 3, 4));
}

TEST(Geometry, PointsInsideAreLeftOfRightAndAboveBottom) {
    const CRect r(10, 10, 20, 20);
    struct Case {
        CPoint point;
        BOOL inside;
    } cases[] = {{{10, 10}, TRUE},  {{19, 19}, TRUE}, {{20, 15}, FALSE},
                 {{15, 20}, FALSE}, {{9, 15}, FALSE}, {{15, 9}, FALSE}};
    for (const Case& c : cases)
        EXPECT_EQ(r.PtInRect(c.point), c.inside) << c.point.x << "," << c.point.y;
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    EXPECT_TRUE(CRect(9, 5, 5, 9).IsRectEmpty());
    EXPECT_FALSE(r.IsRectEmpty());
}

TEST(Geometry, RectangleChanges) {
    struct Case {
        const char* what;
        CRect (*change)();
        CRect expected;
    } cases[] = {
        {"inflate",
         [] {
             CRect r(10, 10, 20, 20);
             r.InflateRect(2, 3);
             return r;
         },
         {8, 7, 22, 23}},
        {"inflate by sides",
         [] {
             CRect r(10, 10, 20, 20);
             r.InflateRect(1, 2, 3, 4);
             return r;
         },
         {9, 8, 23, 24}},
        {"deflate",
         [] {
             CRect r(10, 10, 20, 20);
             r.DeflateRect(2, 3);
             return r;
         },
         {12, 13, 18, 17}},
        {"deflate by a rect",
         [] {
             CRect r(10, 10, 20, 20);
             r.DeflateRect(CRect(1, 2, 3, 4));
             return r;
         },
         {11, 12, 17, 16}},
        {"offset",
         [] {
             CRect r(10, 10, 20, 20);
             r.OffsetRect(-5, 7);
             return r;
         },
         {5, 17, 15, 27}},
        {"offset by a size",
         [] {
             CRect r(10, 10, 20, 20);
             r.OffsetRect(CSize(1, 2));
             return r;
         },
         {11, 12, 21, 22}},
        {"normalize",
         [] {
             CRect r(20, 30, 10, 5);
             r.NormalizeRect();
             return r;
         },
         {10, 5, 20, 30}},
        {"plus a point", [] { return CRect(0, 0, 4, 4) + CPoint(3, 2); }, {3, 2, 7, 6}},
        {"minus a size", [] { return CRect(0, 0, 4, 4) - CSize(1, 1); }, {-1, -1, 3, 3}},
        {"and", [] { return CRect(0, 0, 10, 10) & CRect(5, 5, 15, 15); }, {5, 5, 10, 10}},
        {"and, apart", [] { return CRect(0, 0, 10, 10) & CRect(10, 0, 15, 15); }, {0, 0, 0, 0}},
        {"or", [] { return CRect(0, 0, 10, 10) | CRect(5, 5, 15, 15); }, {0, 0, 15, 15}},
        {"or with an empty one",
         [] { return CRect(1, 1, 3, 3) | CRect(50, 50, 50, 60); },
         {1, 1, 3, 3}},
        {"move to",
         [] {
             CRect r(10, 10, 20, 20);
             r.MoveToXY(0, 1);
             return r;
         },
         {0, 1, 10, 11}},
    };
    for (const Case& c : cases) {
        CRect got = c.change();
        EXPECT_EQ(got, c.expected) << c.what << ": " << got.left << "," << got.top << ","
                                   << got.right << "," << got.bottom;
    }
}

TEST(Geometry, PointAndSizeArithmetic) {
    CPoint p(3, 4);
    p += CSize(1, 1);
    EXPECT_EQ(p, CPoint(4, 5));
    p -= CPoint(4, 5);
    EXPECT_EQ(p, CPoint(0, 0));
    EXPECT_EQ(CPoint(10, 10) - CPoint(3, 4), CSize(7, 6));
    EXPECT_EQ(CPoint(1, 1) + CSize(2, 3), CPoint(3, 4));
    EXPECT_EQ(-CPoint(1, -2), CPoint(-1, 2));
    EXPECT_EQ(CSize(2, 3) + CSize(4, 5), CSize(6, 8));
    // A mouse message's lParam: signed words.
    EXPECT_EQ(CPoint(static_cast<LPARAM>(0xFFFE0005)), CPoint(5, -2));
    POINT raw = CPoint(7, 8);
    EXPECT_EQ(raw.x, 7);
}

}  // namespace
