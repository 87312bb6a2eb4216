// The common controls' objects: CImageList (owns an image list), and thin wrappers that send a
// control its messages (CSliderCtrl, CListCtrl, CStatusBarCtrl). A program that uses them
// links the common controls (commctrl.h).
#pragma once

#include <commctrl.h>

#include "afxwin.h"

// An image list the object owns: destroyed with it unless detached.
class CImageList : public CObject {
public:
    // A new object is empty. Copying is deleted below because two objects holding one handle would
    // each destroy it.
    CImageList() = default;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
    // An empty object destroys nothing, so the destructor may follow Detach() or an explicit
    // DeleteImageList().
    ~CImageList() override { DeleteImageList(); }

    // The owned handle, null when the object is empty. The accessors below lend it without giving
    // up ownership, so a borrowed handle is good only until the object deletes its list.
    HIMAGELIST m_hImageList = nullptr;
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }

    // The list held before is destroyed first, even when making the new one then fails; the object
    // is empty in that case.
    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
        DeleteImageList();
        m_hImageList = ::ImageList_Create(cx, cy, nFlags, nInitial, nGrow);
        return m_hImageList != nullptr;
    }
    // Takes over ownership only when the object is empty and the handle is not null. On FALSE
    // nothing has changed and the handle is still the caller's to destroy.
    BOOL Attach(HIMAGELIST hImageList) {
        if (m_hImageList || !hImageList) return FALSE;
        m_hImageList = hImageList;
        return TRUE;
    }
    // The caller owns the returned handle from here on; null if there was none.
    HIMAGELIST Detach() {
        HIMAGELIST h = m_hImageList;
        m_hImageList = nullptr;
        return h;
    }
    // Detach() clears the member before the list is destroyed, so no stale handle stays behind and
    // a second call returns FALSE.
    BOOL DeleteImageList() {
        if (!m_hImageList) return FALSE;
        ::ImageList_Destroy(Detach());
        return TRUE;
    }
    // Index -1 makes ImageList_ReplaceIcon append instead of overwrite. The result is the new
    // image's index, or -1 on failure. The list keeps its own copy of the picture, so the icon
    // remains the caller's to destroy.
    int Add(HICON hIcon) { return ::ImageList_ReplaceIcon(m_hImageList, -1, hIcon); }
    int Replace(int nImage, HICON hIcon) {
        return ::ImageList_ReplaceIcon(m_hImageList, nImage, hIcon);
    }
    int GetImageCount() const { return ::ImageList_GetImageCount(m_hImageList); }
    BOOL GetIconSize(int* cx, int* cy) const {
        return ::ImageList_GetIconSize(m_hImageList, cx, cy);
    }
    // pDC must not be null: its handle is fetched without a check.
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
        return ::ImageList_Draw(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, nStyle);
    }
};

// The trackbar ("msctls_trackbar32").
class CSliderCtrl : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
        return CWnd::Create(TRACKBAR_CLASSA, "", dwStyle, rect, pParentWnd, nID);
    }
    int GetPos() const { return Int(TBM_GETPOS); }
    // The TRUE asks the control to redraw the thumb at the new position.
    void SetPos(int nPos) { Int(TBM_SETPOS, TRUE, nPos); }
    int GetRangeMin() const { return Int(TBM_GETRANGEMIN); }
    int GetRangeMax() const { return Int(TBM_GETRANGEMAX); }
    void GetRange(int& nMin, int& nMax) const {
        nMin = GetRangeMin();
        nMax = GetRangeMax();
    }
    // Both ends travel as 16-bit halves of one LPARAM, the minimum in the low word: SetRange(0,
    // 100) sends 0x00640000. An end that does not fit 16 bits has to go through SetRangeMin and
    // SetRangeMax, which pass a full int.
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE) {
        Int(TBM_SETRANGE, bRedraw, MAKELPARAM(nMin, nMax));
    }
    void SetRangeMin(int nMin, BOOL bRedraw = FALSE) { Int(TBM_SETRANGEMIN, bRedraw, nMin); }
    void SetRangeMax(int nMax, BOOL bRedraw = FALSE) { Int(TBM_SETRANGEMAX, bRedraw, nMax); }
    int SetPageSize(int nSize) { return Int(TBM_SETPAGESIZE, 0, nSize); }
    int GetPageSize() const { return Int(TBM_GETPAGESIZE); }
    int SetLineSize(int nSize) { return Int(TBM_SETLINESIZE, 0, nSize); }
    int GetLineSize() const { return Int(TBM_GETLINESIZE); }
    void SetTicFreq(int nFreq) { Int(TBM_SETTICFREQ, static_cast<WPARAM>(nFreq)); }
    BOOL SetTic(int nTic) { return Int(TBM_SETTIC, 0, nTic); }
    void ClearTics(BOOL bRedraw = FALSE) { Int(TBM_CLEARTICS, bRedraw); }
    int GetNumTics() const { return Int(TBM_GETNUMTICS); }
    void GetChannelRect(LPRECT lprc) const {
        Int(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(lprc));
    }
    void GetThumbRect(LPRECT lprc) const {
        Int(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(lprc));
    }

private:
    // Const so that the getters can use it too. SendMessageA returns only after the control has
    // answered, so pointers to a caller's locals stay good for the whole call.
    int Int(UINT m, WPARAM w = 0, LPARAM l = 0) const {
        return static_cast<int>(::SendMessageA(m_hWnd, m, w, l));
    }
};

// The list view ("SysListView32").
class CListCtrl : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
        return CWnd::Create(WC_LISTVIEWA, "", dwStyle, rect, pParentWnd, nID);
    }
    // The list's image list before. Without LVS_SHAREIMAGELISTS the list destroys its image
    // lists when it goes: detach the object then.
    HIMAGELIST SetImageList(CImageList* pImageList, int nImageListType) {
        // A null pImageList takes the control's list away. The object still holds its handle after
        // this call, so without a Detach() its destructor destroys a list the control may still be
        // using.
        return reinterpret_cast<HIMAGELIST>(
            Send(LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
                 reinterpret_cast<LPARAM>(pImageList ? pImageList->m_hImageList : nullptr)));
    }
    HIMAGELIST GetImageList(int nImageListType) const {
        return reinterpret_cast<HIMAGELIST>(
            Send(LVM_GETIMAGELIST, static_cast<WPARAM>(nImageListType)));
    }
    int InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1) {
        LVCOLUMNA col{};
        // Only fields named in the mask are read. Heading and format always go in; width and
        // subitem join only when given, with -1 meaning not given. InsertColumn(0, "Name",
        // LVCFMT_LEFT, 120) thus sends format, text and width but no subitem.
        col.mask = LVCF_FMT | LVCF_TEXT;
        col.fmt = nFormat;
        col.pszText = const_cast<LPSTR>(lpszColumnHeading);
        if (nWidth != -1) {
            col.mask |= LVCF_WIDTH;
            col.cx = nWidth;
        }
        if (nSubItem != -1) {
            col.mask |= LVCF_SUBITEM;
            col.iSubItem = nSubItem;
        }
        return Int(LVM_INSERTCOLUMNA, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(&col));
    }
    int GetColumnWidth(int nCol) const {
        return Int(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol));
    }
    int InsertItem(const LVITEMA* pItem) {
        return Int(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(pItem));
    }
    int InsertItem(int nItem, LPCSTR lpszItem) { return InsertItem(nItem, lpszItem, -1); }
    int InsertItem(int nItem, LPCSTR lpszItem, int nImage) {
        LVITEMA item{};
        // An image of -1 leaves LVIF_IMAGE out, so the control ignores iImage. Use the returned
        // index afterwards, not nItem: a sorting list may place the row elsewhere, and -1 means
        // failure.
        item.mask = LVIF_TEXT | (nImage != -1 ? LVIF_IMAGE : 0u);
        item.iItem = nItem;
        item.pszText = const_cast<LPSTR>(lpszItem);
        item.iImage = nImage;
        return InsertItem(&item);
    }
    BOOL SetItemText(int nItem, int nSubItem, LPCSTR lpszText) {
        LVITEMA item{};
        // The row goes in the WPARAM, so iItem stays zero, and this message needs no mask.
        item.iSubItem = nSubItem;
        item.pszText = const_cast<LPSTR>(lpszText);
        return Int(LVM_SETITEMTEXTA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item));
    }
    int GetItemText(int nItem, int nSubItem, LPSTR lpszText, int nLen) const {
        LVITEMA item{};
        item.iSubItem = nSubItem;
        item.pszText = lpszText;
        // The size counts the terminating null: a buffer of 10 takes at most 9 characters, and
        // longer text is cut.
        item.cchTextMax = nLen;
        return Int(LVM_GETITEMTEXTA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item));
    }
    // The caller fills in mask, iItem and iSubItem first, and for text also a buffer and its size.
    BOOL GetItem(LVITEMA* pItem) const {
        return Int(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(pItem));
    }
    BOOL SetItem(const LVITEMA* pItem) {
        return Int(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(pItem));
    }
    DWORD_PTR GetItemData(int nItem) const {
        LVITEMA item{};
        item.mask = LVIF_PARAM;
        item.iItem = nItem;
        // A failed lookup and a stored value of 0 both give 0; GetItem tells them apart.
        return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
    }
    BOOL SetItemData(int nItem, DWORD_PTR dwData) {
        LVITEMA item{};
        // With LVIF_PARAM alone in the mask, the row's text, image and state are left as they are.
        item.mask = LVIF_PARAM;
        item.iItem = nItem;
        item.lParam = static_cast<LPARAM>(dwData);
        return SetItem(&item);
    }
    int GetItemCount() const { return Int(LVM_GETITEMCOUNT); }
    BOOL DeleteItem(int nItem) { return Int(LVM_DELETEITEM, static_cast<WPARAM>(nItem)); }
    BOOL DeleteAllItems() { return Int(LVM_DELETEALLITEMS); }
    // The search begins after nItem, so -1 includes the first row. To walk the selection, start
    // with -1 and LVNI_SELECTED, pass each result back in, and stop at -1.
    int GetNextItem(int nItem, int nFlags) const {
        return Int(LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), MAKELPARAM(nFlags, 0));
    }
    // Only bits set in nMask change. LVIS_SELECTED with a mask of LVIS_SELECTED | LVIS_FOCUSED
    // selects the row and takes the focus off it. An nItem of -1 applies the change to every row.
    BOOL SetItemState(int nItem, UINT nState, UINT nMask) {
        LVITEMA item{};
        item.state = nState;
        item.stateMask = nMask;
        return Int(LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item));
    }
    UINT GetItemState(int nItem, UINT nMask) const {
        return static_cast<UINT>(Send(LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), nMask));
    }
    BOOL SetItemPosition(int nItem, POINT pt) {
        // Each coordinate is packed into 16 bits, which limits positions to -32768 through 32767.
        return Int(LVM_SETITEMPOSITION, static_cast<WPARAM>(nItem), MAKELPARAM(pt.x, pt.y));
    }
    BOOL GetItemPosition(int nItem, LPPOINT lpPoint) const {
        return Int(LVM_GETITEMPOSITION, static_cast<WPARAM>(nItem),
                   reinterpret_cast<LPARAM>(lpPoint));
    }
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
        // The message reads which part is wanted (LVIR_BOUNDS, LVIR_ICON and so on) from the left
        // field, then overwrites the rectangle with the answer. What the caller had in left is
        // lost, and lpRect must not be null.
        lpRect->left = static_cast<LONG>(nCode);
        return Int(LVM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect));
    }
    // The spacing before, as LVM_SETICONSPACING answers it.
    DWORD SetIconSpacing(int cx, int cy) {
        return static_cast<DWORD>(Send(LVM_SETICONSPACING, 0, MAKELPARAM(cx, cy)));
    }
    int HitTest(LVHITTESTINFO* pHitTestInfo) const {
        return Int(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo));
    }
    // The point is in the control's client coordinates. The flags are handed over even when the
    // result is -1, since they then tell where the point lies.
    int HitTest(POINT pt, UINT* pFlags = NULL) const {
        LVHITTESTINFO info{};
        info.pt = pt;
        int i = HitTest(&info);
        if (pFlags) *pFlags = info.flags;
        return i;
    }

private:
    // Returns the full LRESULT, which handles need: going through Int would cut a 64-bit value to
    // 32 bits.
    LRESULT Send(UINT m, WPARAM w = 0, LPARAM l = 0) const {
        return ::SendMessageA(m_hWnd, m, w, l);
    }
    int Int(UINT m, WPARAM w = 0, LPARAM l = 0) const { return static_cast<int>(Send(m, w, l)); }
};

// The status bar ("msctls_statusbar32").
class CStatusBarCtrl : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
        return CWnd::Create(STATUSCLASSNAMEA, "", dwStyle, rect, pParentWnd, nID);
    }
    BOOL SetText(LPCSTR lpszText, int nPane, int nType) {
        // Pane and drawing type share the WPARAM, the pane in the low byte and the type above it:
        // pane 1 with SBT_NOBORDERS (0x0100) is sent as 0x0101.
        return Int(SB_SETTEXTA, static_cast<WPARAM>(nPane | nType),
                   reinterpret_cast<LPARAM>(lpszText));
    }
    // The pane's text into a buffer of at least GetTextLength(nPane) + 1 bytes; its length.
    int GetText(LPSTR lpszText, int nPane, int* pType = NULL) const {
        LRESULT r = ::SendMessageA(m_hWnd, SB_GETTEXTA, static_cast<WPARAM>(nPane),
                                   reinterpret_cast<LPARAM>(lpszText));
        // The answer packs the length in the low word and the drawing type in the high one:
        // 0x01000005 is five characters drawn with type 0x0100.
        if (pType) *pType = HIWORD(r);
        return LOWORD(r);
    }
    int GetTextLength(int nPane, int* pType = NULL) const {
        LRESULT r = ::SendMessageA(m_hWnd, SB_GETTEXTLENGTHA, static_cast<WPARAM>(nPane), 0);
        if (pType) *pType = HIWORD(r);
        return LOWORD(r);
    }
    // The array holds right edges in client coordinates, not widths, and -1 runs to the bar's
    // right border. {100, 250, -1} makes three panes, the second 150 wide.
    BOOL SetParts(int nParts, int* pWidths) {
        return Int(SB_SETPARTS, static_cast<WPARAM>(nParts), reinterpret_cast<LPARAM>(pWidths));
    }
    // nParts caps how many edges are written to pParts; the result is the number of panes the bar
    // has.
    int GetParts(int nParts, int* pParts) const {
        return Int(SB_GETPARTS, static_cast<WPARAM>(nParts), reinterpret_cast<LPARAM>(pParts));
    }
    BOOL GetRect(int nPane, LPRECT lpRect) const {
        return Int(SB_GETRECT, static_cast<WPARAM>(nPane), reinterpret_cast<LPARAM>(lpRect));
    }
    void SetMinHeight(int nMin) { Int(SB_SETMINHEIGHT, static_cast<WPARAM>(nMin)); }
    BOOL SetSimple(BOOL bSimple = TRUE) { return Int(SB_SIMPLE, bSimple); }

private:
    int Int(UINT m, WPARAM w = 0, LPARAM l = 0) const {
        return static_cast<int>(::SendMessageA(m_hWnd, m, w, l));
    }
};
