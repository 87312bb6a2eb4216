// The calls that draw, which live in the drawing library (draw/, on cairo and pango):
// this library loads it on the first of them, so that a program that never draws never
// maps cairo, pango, their fonts or what they link. One list gives the drawing library's
// table and this library's entry points that call through it.
#pragma once

#include <wingdi.h>

#include <string>
#include <string_view>

#include "gdi/Surface.h"

// X(result, name, parameters, arguments, result when the drawing library is missing)
#define QW_GDI_DRAWING_CALLS(X)                                                                    \
    X(BOOL, LineTo, (HDC hdc, int x, int y), (hdc, x, y), FALSE)                                   \
    X(BOOL, Rectangle, (HDC hdc, int left, int top, int right, int bottom),                        \
      (hdc, left, top, right, bottom), FALSE)                                                      \
    X(BOOL, RoundRect, (HDC hdc, int left, int top, int right, int bottom, int width, int height), \
      (hdc, left, top, right, bottom, width, height), FALSE)                                       \
    X(BOOL, PatBlt, (HDC hdc, int x, int y, int w, int h, DWORD rop), (hdc, x, y, w, h, rop),      \
      FALSE)                                                                                       \
    X(COLORREF, SetPixel, (HDC hdc, int x, int y, COLORREF color), (hdc, x, y, color),             \
      CLR_INVALID)                                                                                 \
    X(COLORREF, GetPixel, (HDC hdc, int x, int y), (hdc, x, y), CLR_INVALID)                       \
    X(BOOL, BitBlt,                                                                                \
      (HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop),              \
      (hdc, x, y, cx, cy, hdcSrc, x1, y1, rop), FALSE)                                             \
    X(BOOL, StretchBlt,                                                                            \
      (HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,    \
       int wSrc, int hSrc, DWORD rop),                                                             \
      (hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop), FALSE)           \
    X(BOOL, TextOutA, (HDC hdc, int x, int y, LPCSTR lpString, int c), (hdc, x, y, lpString, c),   \
      FALSE)                                                                                       \
    X(BOOL, GetTextExtentPoint32A, (HDC hdc, LPCSTR lpString, int c, LPSIZE psizl),                \
      (hdc, lpString, c, psizl), FALSE)                                                            \
    X(BOOL, GetTextMetricsA, (HDC hdc, LPTEXTMETRICA lptm), (hdc, lptm), FALSE)                    \
    X(BOOL, FillRgn, (HDC hdc, HRGN hrgn, HBRUSH hbr), (hdc, hrgn, hbr), FALSE)                    \
    X(int, FillRect, (HDC hDC, CONST RECT * lprc, HBRUSH hbr), (hDC, lprc, hbr), FALSE)            \
    X(int, FrameRect, (HDC hDC, CONST RECT * lprc, HBRUSH hbr), (hDC, lprc, hbr), FALSE)           \
    X(BOOL, DrawFocusRect, (HDC hDC, CONST RECT * lprc), (hDC, lprc), FALSE)                       \
    X(int, DrawTextA, (HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format),           \
      (hdc, lpchText, cchText, lprc, format), 0)                                                   \
    X(BOOL, DrawEdge, (HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags), (hdc, qrc, edge, grfFlags), \
      FALSE)                                                                                       \
    X(BOOL, DrawFrameControl, (HDC hdc, LPRECT lprc, UINT uType, UINT uState),                     \
      (hdc, lprc, uType, uState), FALSE)                                                           \
    X(BOOL, DrawIcon, (HDC hDC, int X, int Y, HICON hIcon), (hDC, X, Y, hIcon), FALSE)             \
    X(BOOL, DrawIconEx,                                                                            \
      (HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur,    \
       HBRUSH hbrFlickerFreeDraw, UINT diFlags),                                                   \
      (hdc, xLeft, yTop, hIcon, cxWidth, cyWidth, istepIfAniCur, hbrFlickerFreeDraw, diFlags),     \
      FALSE)

// The same for this library's own C++ calls that need the drawing library.
#define QW_GDI_DRAWING_HELPERS(X)                                                                  \
    X(bool, WritePng, (const PixelBuffer& pixels, const std::string& path), (pixels, path), false) \
    X(int, UnknownGlyphs, (HDC dc, std::u16string_view text), (dc, text), -1)

namespace qw::gdi {

struct DrawingCalls {
#define QW_DRAWING_FIELD(result, name, parameters, arguments, missing) result(*name) parameters;
    QW_GDI_DRAWING_CALLS(QW_DRAWING_FIELD)
    QW_GDI_DRAWING_HELPERS(QW_DRAWING_FIELD)
#undef QW_DRAWING_FIELD
};

// The drawing library's calls, loaded on first use; null (with ERROR_MOD_NOT_FOUND) when
// it cannot be loaded.
const DrawingCalls* Drawing();

// Whether the drawing library is loaded yet.
bool DrawingLoaded();

}  // namespace qw::gdi

// The one symbol the drawing library exports.
#define QW_GDI_DRAWING_TABLE "QwGdiDrawingCalls"
typedef const qw::gdi::DrawingCalls* (*QW_GDI_DRAWING_TABLE_PROC)();
