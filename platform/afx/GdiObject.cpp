// CGdiObject and its kinds: pens, brushes, fonts, bitmaps, regions.
#include <afxwin.h>

#include <stdexcept>

#include "ObjectMaps.h"

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace {

template <class T>
T* Wrapper(HGDIOBJ handle) {
    return qw::afx::objects::FromHandle<T>(
        handle.value, [](T* object, uint32_t value) { object->m_hObject = HGDIOBJ(value); },
        [](CObject* object) { static_cast<T*>(object)->m_hObject = HGDIOBJ(); });
}

}  // namespace

CGdiObject::~CGdiObject() {
    DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) {
    return Wrapper<CGdiObject>(hObject);
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    if (!hObject || m_hObject) return FALSE;
    if (!qw::afx::objects::AddPermanent(hObject.value, this)) return FALSE;
    m_hObject = hObject;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ hObject = m_hObject;
    if (hObject) qw::afx::objects::RemovePermanent(hObject.value, this);
    m_hObject = HGDIOBJ();
    return hObject;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    // An object still selected into a DC is refused and stays this object's.
    if (!::DeleteObject(m_hObject)) return FALSE;
    Detach();
    return TRUE;
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const {
    return ::GetObjectA(m_hObject, nCount, lpObject);
}

UINT CGdiObject::GetObjectType() const {
    return static_cast<UINT>(::GetObjectType(m_hObject));
}

BOOL CGdiObject::CreateStockObject(int nIndex) {
    return Attach(::GetStockObject(nIndex));
}

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) {
    if (!CreatePen(nPenStyle, nWidth, crColor)) throw std::runtime_error("the pen cannot be made");
}

CPen* CPen::FromHandle(HPEN hPen) {
    return Wrapper<CPen>(hPen);
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

BOOL CPen::CreatePenIndirect(LPLOGPEN lpLogPen) {
    return Attach(::CreatePenIndirect(lpLogPen));
}

int CPen::GetLogPen(LOGPEN* pLogPen) const {
    return ::GetObjectA(m_hObject, sizeof(LOGPEN), pLogPen);
}

CBrush::CBrush(COLORREF crColor) {
    if (!CreateSolidBrush(crColor)) throw std::runtime_error("the brush cannot be made");
}

CBrush* CBrush::FromHandle(HBRUSH hBrush) {
    return Wrapper<CBrush>(hBrush);
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor) {
    return Attach(::CreateSolidBrush(crColor));
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush) {
    return Attach(::CreateBrushIndirect(lpLogBrush));
}

BOOL CBrush::CreateSysColorBrush(int nIndex) {
    return Attach(::GetSysColorBrush(nIndex));
}

int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) const {
    return ::GetObjectA(m_hObject, sizeof(LOGBRUSH), pLogBrush);
}

CFont* CFont::FromHandle(HFONT hFont) {
    return Wrapper<CFont>(hFont);
}

BOOL CFont::CreateFontIndirect(const LOGFONTA* lpLogFont) {
    return Attach(::CreateFontIndirectA(lpLogFont));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC) {
    HDC dc = pDC != nullptr ? pDC->m_hAttribDC : HDC();
    bool own = !dc;
    if (own) dc = ::CreateCompatibleDC(HDC());
    int dpi = dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : 0;
    if (own && dc) ::DeleteDC(dc);
    if (dpi == 0) return FALSE;
    LOGFONTA lf{};
    // Tenths of a point to a character height in pixels, rounded as MulDiv does.
    lf.lfHeight = -((nPointSize * dpi + 360) / 720);
    lf.lfCharSet = DEFAULT_CHARSET;
    if (lpszFaceName != nullptr) {
        for (size_t i = 0; i + 1 < sizeof lf.lfFaceName && lpszFaceName[i] != '\0'; ++i)
            lf.lfFaceName[i] = lpszFaceName[i];
    }
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONTA* pLogFont) const {
    return ::GetObjectA(m_hObject, sizeof(LOGFONTA), pLogFont);
}

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) {
    return Wrapper<CBitmap>(hBitmap);
}

BOOL CBitmap::LoadBitmap(LPCSTR lpszResourceName) {
    return Attach(::LoadBitmapA(AfxGetInstanceHandle(), lpszResourceName));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource) {
    return LoadBitmap(MAKEINTRESOURCEA(nIDResource));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount,
                           const void* lpBits) {
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
    return Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const {
    return ::GetObjectA(m_hObject, sizeof(BITMAP), pBitMap);
}

CSize CBitmap::GetBitmapDimension() const {
    BITMAP bm{};
    if (!GetBitmap(&bm)) return CSize();
    return CSize(bm.bmWidth, bm.bmHeight);
}

CRgn* CRgn::FromHandle(HRGN hRgn) {
    return Wrapper<CRgn>(hRgn);
}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) {
    return Attach(::CreateRectRgn(x1, y1, x2, y2));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) {
    return Attach(::CreateRectRgnIndirect(lpRect));
}

BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) {
    return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
}

int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode) {
    return ::CombineRgn(HRGN(m_hObject), HRGN(pRgn1->m_hObject),
                        pRgn2 != nullptr ? HRGN(pRgn2->m_hObject) : HRGN(), nCombineMode);
}

int CRgn::CopyRgn(const CRgn* pRgnSrc) {
    return ::CombineRgn(HRGN(m_hObject), HRGN(pRgnSrc->m_hObject), HRGN(), RGN_COPY);
}

int CRgn::OffsetRgn(int x, int y) {
    return ::OffsetRgn(HRGN(m_hObject), x, y);
}

int CRgn::OffsetRgn(POINT point) {
    return OffsetRgn(point.x, point.y);
}

int CRgn::GetRgnBox(LPRECT lpRect) const {
    return ::GetRgnBox(HRGN(m_hObject), lpRect);
}

BOOL CRgn::PtInRegion(int x, int y) const {
    return ::PtInRegion(HRGN(m_hObject), x, y);
}

BOOL CRgn::PtInRegion(POINT point) const {
    return PtInRegion(point.x, point.y);
}

BOOL CRgn::EqualRgn(const CRgn* pRgn) const {
    return ::EqualRgn(HRGN(m_hObject), HRGN(pRgn->m_hObject));
}
