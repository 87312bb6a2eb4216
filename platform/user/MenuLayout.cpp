// Where the items of a popup menu lie and where its window goes on the screen.
#include <algorithm>

#include "kernel/CodePage.h"
#include "user/MenuLevel.h"

namespace qw::user::menu {
namespace {

constexpr int kAcceleratorGap = 16;
constexpr int kSeparatorHeight = 8;

SIZE TextSize(HDC dc, const std::string& text) {
    if (text.empty()) return SIZE{};
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace

bool IsSeparator(const menus::Item& item) {
    return (item.type & MFT_SEPARATOR) != 0;
}
bool Selectable(const menus::Item& item) {
    return !IsSeparator(item);
}
bool Choosable(const menus::Item& item) {
    return Selectable(item) && !item.popup && (item.state & (MF_GRAYED | MF_DISABLED)) == 0;
}

void SplitText(const menus::Item& item, std::string* label, std::string* accelerator) {
    std::string text = codepage::WideToAnsi(item.text);
    size_t tab = text.find('\t');
    *label = text.substr(0, tab);
    *accelerator = tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

void Layout(Level* level) {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HDC dc = CreateCompatibleDC(HDC());
    HGDIOBJ oldFont = SelectObject(dc, level->font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    int textHeight = std::max<int>(metrics.iMenuHeight, tm.tmHeight + 4);

    std::vector<SIZE> sizes;
    int labelWidth = 0, acceleratorWidth = 0, ownerWidth = 0;
    for (const menus::Item& item : level->items) {
        SIZE size{};
        if (item.type & MFT_OWNERDRAW) {
            MEASUREITEMSTRUCT mis{ODT_MENU, 0, item.popup ? static_cast<UINT>(item.popup) : item.id,
                                  0,        0, item.data};
            SendMessageA(level->owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
            size = SIZE{static_cast<LONG>(mis.itemWidth), static_cast<LONG>(mis.itemHeight)};
            ownerWidth = std::max<int>(ownerWidth, size.cx);
        } else if (IsSeparator(item)) {
            size = SIZE{0, kSeparatorHeight};
        } else {
            std::string label, accelerator;
            SplitText(item, &label, &accelerator);
            labelWidth = std::max<int>(labelWidth, TextSize(dc, label).cx);
            acceleratorWidth = std::max<int>(acceleratorWidth, TextSize(dc, accelerator).cx);
            size = SIZE{0, textHeight};
        }
        sizes.push_back(size);
    }
    SelectObject(dc, oldFont);
    DeleteDC(dc);

    int textWidth = labelWidth == 0 && acceleratorWidth == 0
                        ? 0
                        : kCheckColumn + labelWidth +
                              (acceleratorWidth ? kAcceleratorGap + acceleratorWidth : 0) +
                              kArrowColumn;
    int width = std::max({textWidth, ownerWidth, 16});
    level->acceleratorX = kCheckColumn + labelWidth + kAcceleratorGap;
    level->rects.clear();
    int y = kBorder;
    for (const SIZE& size : sizes) {
        level->rects.push_back(RECT{kBorder, y, kBorder + width, y + size.cy});
        y += size.cy;
    }
    level->size = SIZE{width + 2 * kBorder, y + kBorder};
}

int ItemAt(const Level& level, POINT client) {
    for (size_t i = 0; i < level.rects.size(); ++i) {
        const RECT& r = level.rects[i];
        if (client.x >= r.left && client.x < r.right && client.y >= r.top && client.y < r.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

RECT Screen() {
    RECT screen{};
    if (!GetWindowRect(GetDesktopWindow(), &screen) || screen.right <= screen.left)
        screen = RECT{0, 0, 1024, 768};
    return screen;
}

namespace {

// One axis: `start` as aligned, moved to end at `anchor` (or to start there) when it
// would leave [low, high), and kept inside when neither side has room.
LONG Fit(LONG start, LONG extent, LONG before, LONG after, LONG low, LONG high) {
    if (start + extent > high) start = before - extent;
    if (start < low) start = after + extent <= high ? after : low;
    return std::clamp<LONG>(start, low, std::max<LONG>(low, high - extent));
}

bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

POINT PlaceFirst(SIZE size, int x, int y, UINT flags, const RECT* exclude) {
    RECT screen = Screen();
    LONG left = x, top = y;
    if (flags & TPM_CENTERALIGN)
        left = x - size.cx / 2;
    else if (flags & TPM_RIGHTALIGN)
        left = x - size.cx;
    if (flags & TPM_VCENTERALIGN)
        top = y - size.cy / 2;
    else if (flags & TPM_BOTTOMALIGN)
        top = y - size.cy;
    left = Fit(left, size.cx, x, x, screen.left, screen.right);
    top = Fit(top, size.cy, y, y, screen.top, screen.bottom);
    RECT placed{left, top, left + size.cx, top + size.cy};
    if (exclude && Overlap(placed, *exclude)) {
        if (flags & TPM_VERTICAL)
            top = Fit(exclude->bottom, size.cy, exclude->top, exclude->bottom, screen.top,
                      screen.bottom);
        else
            left = Fit(exclude->right, size.cx, exclude->left, exclude->right, screen.left,
                       screen.right);
    }
    return POINT{left, top};
}

POINT PlaceSubmenu(SIZE size, const RECT& parentWindow, const RECT& itemRect) {
    RECT screen = Screen();
    LONG left = Fit(parentWindow.right - kBorder, size.cx, parentWindow.left + kBorder,
                    parentWindow.right - kBorder, screen.left, screen.right);
    LONG top = parentWindow.top + itemRect.top - kBorder;
    if (top + size.cy > screen.bottom) top = screen.bottom - size.cy;
    return POINT{left, std::max(top, screen.top)};
}

}  // namespace qw::user::menu
