// The DCs a window object paints with: CPaintDC over BeginPaint/EndPaint, CClientDC
// over GetDC and CWindowDC over GetWindowDC, each ended with the object.
#include <afxwin.h>

#include <stdexcept>

IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace {

HWND WindowOf(CWnd* pWnd) {
    return pWnd != nullptr ? pWnd->m_hWnd : HWND();
}

}  // namespace

CPaintDC::CPaintDC(CWnd* pWnd) : m_ps{}, m_hWnd(WindowOf(pWnd)) {
    if (!Attach(::BeginPaint(m_hWnd, &m_ps))) throw std::runtime_error("BeginPaint failed");
}

CPaintDC::~CPaintDC() {
    if (!m_hDC) return;
    ::EndPaint(m_hWnd, &m_ps);
    Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(WindowOf(pWnd)) {
    if (!Attach(::GetDC(m_hWnd))) throw std::runtime_error("GetDC failed");
}

CClientDC::~CClientDC() {
    if (!m_hDC) return;
    ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(WindowOf(pWnd)) {
    if (!Attach(::GetWindowDC(m_hWnd))) throw std::runtime_error("GetWindowDC failed");
}

CWindowDC::~CWindowDC() {
    if (!m_hDC) return;
    ::ReleaseDC(m_hWnd, Detach());
}
