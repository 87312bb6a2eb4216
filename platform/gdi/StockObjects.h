// The stock objects (GetStockObject), the default bitmap of a memory DC and the
// system-colour brushes: made on first use, with fixed handles, never deleted.
#pragma once

#include <memory>

#include "gdi/DeviceContext.h"
#include "gdi/GdiObject.h"

namespace qw::gdi::stock {

inline constexpr uint32_t kBase = 0x0100;            // + the GetStockObject index
inline constexpr int kDefaultBitmap = 21;            // the 1x1 monochrome bitmap of a new memory DC
inline constexpr uint32_t kColorBrushBase = 0x0200;  // + COLOR_*

// The object of a GetStockObject index (or kDefaultBitmap), null for an index that has
// none.
std::shared_ptr<Object> Get(int index);

template <class T>
Selected<T> Select(int index) {
    return {kBase + static_cast<uint32_t>(index), std::dynamic_pointer_cast<T>(Get(index))};
}

// The brush of a system colour; null for an index that names none.
std::shared_ptr<Brush> ColorBrush(int index, uint32_t* handle);

}  // namespace qw::gdi::stock
