// Drawing objects and device contexts: each wraps its handle. An object made or
// attached here owns its handle (the destructor deletes it); FromHandle lends a
// temporary wrapper for any other handle, freed at the thread's idle time.
#pragma once

#include <wingdi.h>
#include <winuser.h>

#include "afx.h"
#include "atltypes.h"

class CWnd;

class CGdiObject : public CObject {
    DECLARE_DYNCREATE(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;  // deletes the object it owns

    HGDIOBJ m_hObject;
    operator HGDIOBJ() const { return m_hObject; }
    // Unlike the Windows framework's, needs an object (as CWnd::GetSafeHwnd).
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    // The object attached to the handle on this thread, else a temporary one.
    static CGdiObject* FromHandle(HGDIOBJ hObject);
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();  // FALSE without an object or when the system refuses (still selected)

    int GetObject(int nCount, LPVOID lpObject) const;
    UINT GetObjectType() const;
    BOOL CreateStockObject(int nIndex);
};

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    // Throws std::runtime_error when the pen cannot be made.
    CPen(int nPenStyle, int nWidth, COLORREF crColor);

    static CPen* FromHandle(HPEN hPen);
    operator HPEN() const { return HPEN(m_hObject); }
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    BOOL CreatePenIndirect(LPLOGPEN lpLogPen);
    int GetLogPen(LOGPEN* pLogPen) const;
};

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor);  // throws std::runtime_error when it cannot be made

    static CBrush* FromHandle(HBRUSH hBrush);
    operator HBRUSH() const { return HBRUSH(m_hObject); }
    BOOL CreateSolidBrush(COLORREF crColor);
    BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush);
    BOOL CreateSysColorBrush(int nIndex);  // the system's brush of COLOR_*, as Windows shares it
    int GetLogBrush(LOGBRUSH* pLogBrush) const;
};

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    static CFont* FromHandle(HFONT hFont);
    operator HFONT() const { return HFONT(m_hObject); }
    BOOL CreateFontIndirect(const LOGFONTA* lpLogFont);
    // A font of nPointSize tenths of a point at the screen's resolution, the rest defaults.
    BOOL CreatePointFont(int nPointSize, LPCSTR lpszFaceName, class CDC* pDC = nullptr);
    int GetLogFont(LOGFONTA* pLogFont) const;
};

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    static CBitmap* FromHandle(HBITMAP hBitmap);
    operator HBITMAP() const { return HBITMAP(m_hObject); }
    BOOL LoadBitmap(LPCSTR lpszResourceName);
    BOOL LoadBitmap(UINT nIDResource);
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    BOOL CreateCompatibleBitmap(class CDC* pDC, int nWidth, int nHeight);
    int GetBitmap(BITMAP* pBitMap) const;
    CSize GetBitmapDimension() const;  // the size in pixels (no dimension is ever set)
};

class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    static CRgn* FromHandle(HRGN hRgn);
    operator HRGN() const { return HRGN(m_hObject); }
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRectRgnIndirect(LPCRECT lpRect);
    BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3);
    // The region becomes pRgn1 op pRgn2; the region's kind (SIMPLEREGION ...) or ERROR.
    int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode);
    int CopyRgn(const CRgn* pRgnSrc);
    int OffsetRgn(int x, int y);
    int OffsetRgn(POINT point);
    int GetRgnBox(LPRECT lpRect) const;
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT point) const;
    BOOL EqualRgn(const CRgn* pRgn) const;
};

// A device context. An object that made its DC (CreateCompatibleDC) or attached one
// deletes it when it goes.
class CDC : public CObject {
    DECLARE_DYNCREATE(CDC)
public:
    CDC() = default;
    ~CDC() override;

    HDC m_hDC;
    HDC m_hAttribDC;  // the same DC: there are no separate output and attribute DCs
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }  // needs an object

    static CDC* FromHandle(HDC hDC);
    BOOL Attach(HDC hDC);
    HDC Detach();
    BOOL DeleteDC();
    BOOL CreateCompatibleDC(CDC* pDC);  // null: compatible with the screen

    // Selection answers the object that was selected: its object on this thread,
    // else a temporary one; null on failure.
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    CFont* SelectObject(CFont* pFont);
    CBitmap* SelectObject(CBitmap* pBitmap);
    int SelectObject(CRgn* pRgn);  // the clip region's kind, or ERROR
    CGdiObject* SelectStockObject(int nIndex);
    CGdiObject* SelectObject(CGdiObject* pObject);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetBkColor() const;
    int SetBkMode(int nBkMode);
    int GetBkMode() const;
    int GetDeviceCaps(int nIndex) const;

    int SelectClipRgn(CRgn* pRgn);  // null: no clip region
    int GetClipBox(LPRECT lpRect) const;
    // The clip region narrowed to, or less, a rectangle: its kind, or ERROR.
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT lpRect);
    int ExcludeClipRect(int x1, int y1, int x2, int y2);
    int ExcludeClipRect(LPCRECT lpRect);
    // The DC's objects, colours, modes, position and clip kept: the state's number, 0
    // on failure. RestoreDC takes a number or -1 for the last state.
    virtual int SaveDC();
    virtual BOOL RestoreDC(int nSavedDC);

    CPoint MoveTo(int x, int y);  // the position before
    CPoint MoveTo(POINT point);
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point);
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);  // leaves the background colour clr
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    // A one-pixel frame: the top and left sides in the first colour, the bottom and
    // right ones in the second.
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
    BOOL FillRgn(CRgn* pRgn, CBrush* pBrush);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT lpRect);
    BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
    BOOL RoundRect(LPCRECT lpRect, POINT point);
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
    COLORREF SetPixel(int x, int y, COLORREF crColor);
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const;
    void DrawFocusRect(LPCRECT lpRect);
    BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags);
    BOOL DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState);
    BOOL DrawIcon(int x, int y, HICON hIcon);
    BOOL DrawIcon(POINT point, HICON hIcon);
    BOOL DrawIconEx(int x, int y, HICON hIcon, int cx, int cy, UINT diFlags = DI_NORMAL);

    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                DWORD dwRop);
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                    int nSrcWidth, int nSrcHeight, DWORD dwRop);

    BOOL TextOut(int x, int y, LPCSTR lpszString, int nCount);
    BOOL TextOut(int x, int y, LPCSTR lpszString);  // the whole string
    int DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    int DrawText(LPCSTR lpszString, LPRECT lpRect, UINT nFormat);  // the whole string
    CSize GetTextExtent(LPCSTR lpszString, int nCount) const;
    CSize GetTextExtent(LPCSTR lpszString) const;
    BOOL GetTextMetrics(LPTEXTMETRICA lpMetrics) const;
};

// The DC of one WM_PAINT: BeginPaint in the constructor, EndPaint in the destructor;
// m_ps is BeginPaint's record. Make it on the stack in OnPaint.
class CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)
public:
    explicit CPaintDC(CWnd* pWnd);  // throws std::runtime_error when BeginPaint fails
    ~CPaintDC() override;

    PAINTSTRUCT m_ps;

protected:
    HWND m_hWnd;
};

// A window's client-area DC (GetDC), released (ReleaseDC) with the object.
class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* pWnd);  // throws std::runtime_error when GetDC fails
    ~CClientDC() override;

protected:
    HWND m_hWnd;
};

// A window's whole-window DC (GetWindowDC), released with the object.
class CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)
public:
    explicit CWindowDC(CWnd* pWnd);  // throws std::runtime_error when GetWindowDC fails
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};
