// GetStockObject, GetSysColorBrush and the objects a new DC starts with.
#include "gdi/StockObjects.h"

#include <cstring>

#include "gdi/Color.h"

namespace qw::gdi::stock {
namespace {

std::shared_ptr<Object> SolidBrush(COLORREF color) {
    return std::make_shared<Brush>(LOGBRUSH{BS_SOLID, color, 0});
}

std::shared_ptr<Object> StockPen(UINT style, COLORREF color) {
    return std::make_shared<Pen>(LOGPEN{style, {0, 0}, color});
}

std::shared_ptr<Object> StockFont(LONG height, LONG weight, BYTE pitch, const char* face) {
    LOGFONTA log{};
    log.lfHeight = height;
    log.lfWeight = weight;
    log.lfCharSet = DEFAULT_CHARSET;
    log.lfPitchAndFamily = pitch;
    std::strncpy(log.lfFaceName, face, LF_FACESIZE - 1);
    return std::make_shared<Font>(log);
}

std::shared_ptr<Object> Make(int index) {
    switch (index) {
        case WHITE_BRUSH:
            return SolidBrush(RGB(255, 255, 255));
        case LTGRAY_BRUSH:
            return SolidBrush(RGB(192, 192, 192));
        case GRAY_BRUSH:
            return SolidBrush(RGB(128, 128, 128));
        case DKGRAY_BRUSH:
            return SolidBrush(RGB(64, 64, 64));
        case BLACK_BRUSH:
            return SolidBrush(RGB(0, 0, 0));
        case NULL_BRUSH:
            return std::make_shared<Brush>(LOGBRUSH{BS_NULL, 0, 0});
        case WHITE_PEN:
            return StockPen(PS_SOLID, RGB(255, 255, 255));
        case BLACK_PEN:
            return StockPen(PS_SOLID, RGB(0, 0, 0));
        case NULL_PEN:
            return StockPen(PS_NULL, RGB(0, 0, 0));
        // The fonts as Windows XP describes them; their faces are mapped like any other.
        case OEM_FIXED_FONT:
            return StockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Terminal");
        case ANSI_FIXED_FONT:
            return StockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier");
        case ANSI_VAR_FONT:
            return StockFont(12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
        case SYSTEM_FONT:
        case DEVICE_DEFAULT_FONT:
            return StockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System");
        case SYSTEM_FIXED_FONT:
            return StockFont(15, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys");
        case DEFAULT_GUI_FONT:
            return StockFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Shell Dlg");
        case kDefaultBitmap:
            return Bitmap::Create(Bitmap::Kind::Monochrome, 1, 1, false);
        default:
            return nullptr;
    }
}

}  // namespace

std::shared_ptr<Object> Get(int index) {
    uint32_t handle = kBase + static_cast<uint32_t>(index);
    if (index < 0 || index > kDefaultBitmap) return nullptr;
    if (std::shared_ptr<Object> found = objects::Find(handle)) return found;
    std::shared_ptr<Object> made = Make(index);
    if (!made) return nullptr;
    return objects::InsertStock(handle, std::move(made));
}

std::shared_ptr<Brush> ColorBrush(int index, uint32_t* handle) {
    if (!IsSystemColor(index)) return nullptr;
    *handle = kColorBrushBase + static_cast<uint32_t>(index);
    std::shared_ptr<Object> found = objects::Find(*handle);
    if (!found) found = objects::InsertStock(*handle, Brush::OfSystemColor(index));
    return std::static_pointer_cast<Brush>(found);
}

}  // namespace qw::gdi::stock
