// CreateBitmap, CreateCompatibleBitmap, CreateDIBSection.
#include <wingdi.h>

#include <cstring>

#include "gdi/DeviceContext.h"
#include "gdi/StockObjects.h"

using namespace qw::gdi;

namespace {

// The largest bitmap we make: 16384 x 16384 pixels.
constexpr long long kMaxPixels = 16384LL * 16384LL;

HBITMAP Fail(DWORD error) {
    SetLastError(error);
    return HBITMAP();
}

// Windows answers a bitmap without width or height with its 1x1 monochrome stock bitmap.
HBITMAP StockBitmap() {
    stock::Get(stock::kDefaultBitmap);
    return HBITMAP(stock::kBase + stock::kDefaultBitmap);
}

HBITMAP Register(std::shared_ptr<Bitmap> bitmap) {
    if (!bitmap) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    return HBITMAP(objects::Insert(std::move(bitmap)));
}

bool Fits(int width, int height) {
    return static_cast<long long>(width) * height <= kMaxPixels;
}

}  // namespace

HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount,
                            CONST VOID* lpBits) {
    if (nWidth < 0 || nHeight < 0 || nPlanes != 1 || (nBitCount != 1 && nBitCount != 32))
        return Fail(ERROR_INVALID_PARAMETER);
    if (nWidth == 0 || nHeight == 0) return StockBitmap();
    if (!Fits(nWidth, nHeight)) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    bool mono = nBitCount == 1;
    auto bitmap = Bitmap::Create(mono ? Bitmap::Kind::Monochrome : Bitmap::Kind::Color, nWidth,
                                 nHeight, false);
    if (!bitmap) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    if (lpBits != nullptr) {
        auto* bits = static_cast<const uint8_t*>(lpBits);
        PixelBuffer p = bitmap->Pixels();
        // Rows are padded to 16 bits; a set bit of a monochrome row is white.
        size_t rowBytes = (static_cast<size_t>(nWidth) * nBitCount + 15) / 16 * 2;
        for (int y = 0; y < nHeight; ++y) {
            const uint8_t* row = bits + y * rowBytes;
            uint32_t* out = p.Row(y);
            if (mono) {
                for (int x = 0; x < nWidth; ++x)
                    out[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFu : 0u;
            } else {
                std::memcpy(out, row, static_cast<size_t>(nWidth) * 4);
            }
        }
    }
    return Register(std::move(bitmap));
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
    bool mono = false;
    if (hdc) {
        std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
        if (!dc) return HBITMAP();
        // A memory DC is as deep as its bitmap: with its first (monochrome) one still
        // selected, it makes monochrome bitmaps, as programs have found out on Windows.
        mono = dc->IsMonochrome();
    }
    if (cx < 0 || cy < 0) return Fail(ERROR_INVALID_PARAMETER);
    if (cx == 0 || cy == 0) return StockBitmap();
    if (!Fits(cx, cy)) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    return Register(
        Bitmap::Create(mono ? Bitmap::Kind::Monochrome : Bitmap::Kind::Color, cx, cy, false));
}

HBITMAP WINAPI CreateDIBSection(HDC hdc, CONST BITMAPINFO* pbmi, UINT usage, VOID** ppvBits,
                                HANDLE hSection, DWORD offset) {
    if (ppvBits) *ppvBits = nullptr;
    if (hdc && !LookupDC(hdc)) return HBITMAP();
    if (pbmi == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    const BITMAPINFOHEADER& h = pbmi->bmiHeader;
    bool masksArePlain = true;
    if (h.biCompression == BI_BITFIELDS) {
        auto* masks = reinterpret_cast<const DWORD*>(pbmi->bmiColors);
        masksArePlain = masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF;
    }
    // 32-bit pixels only, in their own memory (no file-mapping sections).
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biPlanes != 1 || h.biBitCount != 32 ||
        (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) || !masksArePlain ||
        hSection || offset != 0 || usage != DIB_RGB_COLORS)
        return Fail(ERROR_INVALID_PARAMETER);
    int width = h.biWidth;
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (!Fits(width, height)) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    auto bitmap = Bitmap::Create(Bitmap::Kind::DibSection, width, height, h.biHeight > 0);
    if (!bitmap) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    void* bits = bitmap->Bits();
    HBITMAP handle = Register(std::move(bitmap));
    if (handle && ppvBits) *ppvBits = bits;
    return handle;
}
