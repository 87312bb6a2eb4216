// SelectObject, DeleteObject, GetObjectA, GetObjectType, GetStockObject, GetCurrentObject.
#include <wingdi.h>

#include <algorithm>
#include <cstring>

#include "gdi/DeviceContext.h"
#include "gdi/StockObjects.h"

using namespace qw::gdi;

namespace {

template <class T>
HGDIOBJ Swap(Selected<T>& slot, uint32_t handle, const std::shared_ptr<Object>& object) {
    uint32_t old = slot.handle;
    slot = Selected<T>(handle, std::static_pointer_cast<T>(object));
    return HGDIOBJ(old);
}

template <class Record>
int CopyOut(const Record& record, int size, LPVOID out) {
    if (out == nullptr) return sizeof(Record);
    if (size < static_cast<int>(sizeof(Record))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::memcpy(out, &record, sizeof(Record));
    return sizeof(Record);
}

BITMAP BitmapRecord(const Bitmap& b) {
    BITMAP bm{};
    bm.bmWidth = b.Width();
    bm.bmHeight = b.Height();
    bm.bmPlanes = 1;
    bm.bmBitsPixel = b.IsMonochrome() ? 1 : 32;
    if (b.GetKind() == Bitmap::Kind::DibSection) {
        bm.bmWidthBytes = b.Width() * 4;
        bm.bmBits = b.Bits();
    } else {
        // A device-dependent bitmap's rows are padded to 16 bits.
        bm.bmWidthBytes = (b.Width() * bm.bmBitsPixel + 15) / 16 * 2;
    }
    return bm;
}

int BitmapObject(const Bitmap& b, int size, LPVOID out) {
    bool dib = b.GetKind() == Bitmap::Kind::DibSection;
    if (out == nullptr) return dib ? sizeof(DIBSECTION) : sizeof(BITMAP);
    if (dib && size >= static_cast<int>(sizeof(DIBSECTION))) {
        DIBSECTION ds{};
        ds.dsBm = BitmapRecord(b);
        ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
        ds.dsBmih.biWidth = b.Width();
        ds.dsBmih.biHeight = b.BottomUp() ? b.Height() : -b.Height();
        ds.dsBmih.biPlanes = 1;
        ds.dsBmih.biBitCount = 32;
        ds.dsBmih.biCompression = BI_RGB;
        ds.dsBmih.biSizeImage = static_cast<DWORD>(b.Width() * 4 * b.Height());
        std::memcpy(out, &ds, sizeof ds);
        return sizeof ds;
    }
    return CopyOut(BitmapRecord(b), size, out);
}

}  // namespace

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return HGDIOBJ();
    std::shared_ptr<Object> object = objects::Find(h.value);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return HGDIOBJ();
    }
    switch (object->Type()) {
        case OBJ_PEN:
            return Swap(dc->pen, h.value, object);
        case OBJ_BRUSH:
            return Swap(dc->brush, h.value, object);
        case OBJ_FONT:
            return Swap(dc->font, h.value, object);
        case OBJ_BITMAP: {
            // Only a memory DC holds a bitmap, and a bitmap sits in one DC at a time.
            if (!dc->IsMemory()) return HGDIOBJ();
            uint32_t old = dc->GetBitmap().handle;
            if (!dc->SelectBitmap(
                    Selected<Bitmap>(h.value, std::static_pointer_cast<Bitmap>(object))))
                return HGDIOBJ();
            return HGDIOBJ(old);
        }
        case OBJ_REGION:
            // A region is copied in as the clip region; the answer is its complexity.
            return HGDIOBJ(SelectClipRgn(hdc, HRGN(h.value)));
        default:
            SetLastError(ERROR_INVALID_HANDLE);
            return HGDIOBJ();
    }
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
    std::shared_ptr<Object> object = objects::Find(ho.value);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Windows ignores deleting a stock object; a shared image stays its module's.
    if (objects::IsKept(ho.value)) return TRUE;
    DWORD type = object->Type();
    if (type == OBJ_DC || type == OBJ_MEMDC) return FALSE;  // that is DeleteDC's
    // An object still selected into a DC stays.
    if (object->selections > 0) return FALSE;
    return objects::Remove(ho.value) ? TRUE : FALSE;
}

int WINAPI GetObjectA(HGDIOBJ h, int c, LPVOID pv) {
    std::shared_ptr<Object> object = objects::Find(h.value);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (object->Type()) {
        case OBJ_PEN:
            return CopyOut(static_cast<Pen&>(*object).Log(), c, pv);
        case OBJ_BRUSH:
            return CopyOut(static_cast<Brush&>(*object).Log(), c, pv);
        case OBJ_FONT: {
            // A font gives as much of its LOGFONTA as asked for.
            const LOGFONTA& log = static_cast<Font&>(*object).Log();
            if (pv == nullptr) return sizeof log;
            int n = std::clamp(c, 0, static_cast<int>(sizeof log));
            std::memcpy(pv, &log, n);
            return n;
        }
        case OBJ_BITMAP:
            return BitmapObject(static_cast<Bitmap&>(*object), c, pv);
        default:
            return 0;
    }
}

DWORD WINAPI GetObjectType(HGDIOBJ h) {
    std::shared_ptr<Object> object = objects::Find(h.value);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return object->Type();
}

HGDIOBJ WINAPI GetStockObject(int i) {
    if (i == stock::kDefaultBitmap || !stock::Get(i)) return HGDIOBJ();
    return HGDIOBJ(stock::kBase + static_cast<uint32_t>(i));
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return HGDIOBJ();
    switch (type) {
        case OBJ_PEN:
            return HGDIOBJ(dc->pen.handle);
        case OBJ_BRUSH:
            return HGDIOBJ(dc->brush.handle);
        case OBJ_FONT:
            return HGDIOBJ(dc->font.handle);
        case OBJ_BITMAP:
            return HGDIOBJ(dc->GetBitmap().handle);
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return HGDIOBJ();
    }
}
