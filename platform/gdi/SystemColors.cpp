// GetSysColor and GetSysColorBrush: Windows XP's default colours (the blue Luna scheme),
// and the machine's own where SetSysColors changed them. Those are kept in a named
// section of the machine, so that every process of the machine sees the same colours.
#include <handleapi.h>
#include <memoryapi.h>
#include <wingdi.h>

#include <atomic>

#include "gdi/Color.h"
#include "gdi/StockObjects.h"

namespace qw::gdi {
namespace {

constexpr COLORREF kUnused = CLR_INVALID;

constexpr COLORREF kColors[kSystemColors] = {
    RGB(212, 208, 200),  // COLOR_SCROLLBAR
    RGB(0, 78, 152),     // COLOR_BACKGROUND
    RGB(0, 84, 227),     // COLOR_ACTIVECAPTION
    RGB(122, 150, 223),  // COLOR_INACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(212, 208, 200),  // COLOR_ACTIVEBORDER
    RGB(212, 208, 200),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(49, 106, 197),   // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(236, 233, 216),  // COLOR_BTNFACE
    RGB(172, 168, 153),  // COLOR_BTNSHADOW
    RGB(172, 168, 153),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(216, 228, 248),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(113, 111, 100),  // COLOR_3DDKSHADOW
    RGB(241, 239, 226),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    kUnused,             // 25 names no colour
    RGB(0, 0, 128),      // COLOR_HOTLIGHT
    RGB(61, 149, 255),   // COLOR_GRADIENTACTIVECAPTION
    RGB(157, 185, 235),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(49, 106, 197),   // COLOR_MENUHILIGHT
    RGB(236, 233, 216),  // COLOR_MENUBAR
};

// The machine's changed colours: each word is 0 for the default, else the colour + 1.
struct ChangedColors {
    std::atomic<uint32_t> colors[kSystemColors];
};
static_assert(sizeof(ChangedColors) == kSystemColors * sizeof(uint32_t));

ChangedColors* Changed() {
    static ChangedColors* changed = [] {
        HANDLE section = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                            sizeof(ChangedColors), "QwMachineSystemColors");
        if (!section) return static_cast<ChangedColors*>(nullptr);
        void* view = MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(ChangedColors));
        CloseHandle(section);  // the view keeps the section
        return static_cast<ChangedColors*>(view);
    }();
    return changed;
}

}  // namespace

bool IsSystemColor(int index) {
    return index >= 0 && index < kSystemColors && kColors[index] != kUnused;
}

COLORREF SystemColor(int index) {
    if (ChangedColors* changed = Changed()) {
        uint32_t value = changed->colors[index].load(std::memory_order_relaxed);
        if (value != 0) return value - 1;
    }
    return kColors[index];
}

bool SetSystemColor(int index, COLORREF color) {
    ChangedColors* changed = Changed();
    if (changed == nullptr || !IsSystemColor(index)) return false;
    changed->colors[index].store((color & 0x00FFFFFF) + 1, std::memory_order_relaxed);
    return true;
}

}  // namespace qw::gdi

DWORD WINAPI GetSysColor(int nIndex) {
    // Windows answers an index it does not know with black.
    return qw::gdi::IsSystemColor(nIndex) ? qw::gdi::SystemColor(nIndex) : 0;
}

HBRUSH WINAPI GetSysColorBrush(int nIndex) {
    uint32_t handle = 0;
    if (!qw::gdi::stock::ColorBrush(nIndex, &handle)) return HBRUSH();
    return HBRUSH(handle);
}
