// TrackPopupMenu and TrackPopupMenuEx: the modal loop in the caller. Its input comes
// through the thread's own message retrieval (GetMessageA), so the thread's hooks see
// every message the menu takes; mouse and keys are handled in one place (Tracking::Take),
// and everything else is dispatched as usual.
#include "user/MenuTracker.h"

#include <errhandlingapi.h>
#include <processthreadsapi.h>
#include <winerror.h>
#include <winuser.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/CodePage.h"
#include "kernel/MenuTable.h"
#include "user/MenuCapture.h"
#include "user/MenuLevel.h"
#include "user/MenuQuery.h"
#include "user/MenuWindow.h"

namespace qw::user::menu {
namespace {

constexpr WPARAM kVkMenu = 0x12, kVkEscape = 0x1B, kVkReturn = 0x0D, kVkLeft = 0x25, kVkUp = 0x26,
                 kVkRight = 0x27, kVkDown = 0x28, kVkF10 = 0x79;
constexpr WORD kInactive = 0;  // WA_INACTIVE
constexpr UINT kMButtonDown = 0x0207, kMButtonUp = 0x0208;

char16_t Fold(char16_t c) {
    // In both ranges the small letter lies 0x20 above the capital: "F" 0x46 gives 0x66, and U+0410
    // gives U+0430. U+0401 lies 0x50 below its small letter and needs its own case.
    if ((c >= u'A' && c <= u'Z') || (c >= u'\u0410' && c <= u'\u042F')) return c + 0x20;
    if (c == u'\u0401') return u'\u0451';
    return c;
}

// The letter after the "&" of an item's text (0 for none; "&&" is a plain "&").
char16_t Mnemonic(const std::u16string& text) {
    // The bound keeps `i + 1` inside the text, so a lone "&" at the end marks nothing. For "A &&
    // &B" the pair is skipped as a whole and the result is "b".
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] != u'&') return Fold(text[i + 1]);
        ++i;
    }
    return 0;
}

// An item's text as a person reads it: "&" gone, nothing from the tab on.
std::string Plain(const menus::Item& item) {
    std::string label, accelerator;
    SplitText(item, &label, &accelerator);
    std::string out;
    for (size_t i = 0; i < label.size(); ++i) {
        // The character after an "&" is copied without being examined, so "R&&D" becomes "R&D"; an
        // "&" at the very end stays.
        if (label[i] == '&' && i + 1 < label.size()) ++i;
        out += label[i];
    }
    return out;
}

// Changes the stored menu, not the item list a level holds. The owner may have changed or
// destroyed the menu while handling a message, so the menu is looked up anew under the lock, and a
// missing menu or index is passed over.
void SetHilite(HMENU menu, int index, bool on) {
    std::lock_guard guard(menus::StoreLock());
    std::vector<menus::Item>* items = menus::Find(menu);
    if (!items || index < 0 || static_cast<size_t>(index) >= items->size()) return;
    UINT& state = (*items)[static_cast<size_t>(index)].state;
    state = on ? (state | MFS_HILITE) : (state & ~static_cast<UINT>(MFS_HILITE));
}

// One run of a popup menu, from Run's first message to its last. Input flows from Run through Take
// to Mouse, Key or Char, which change the state through Select, OpenSubmenu, CloseFrom and End.
// End only marks the run as finished; Run does the closing after its loop. While the loop runs,
// the first level stays open, and the key handlers rely on that when they use `levels_.back()`.
class Tracking {
public:
    Tracking(HWND owner, UINT flags) : owner_(owner), flags_(flags) {}

    // The loop; true when it ran (whatever was chosen).
    bool Run(HMENU menu, int x, int y, const RECT* exclude);
    UINT Chosen() const { return chosen_; }

    Level* LevelOf(HWND window) {
        for (auto& level : levels_)
            if (level->window == window) return level.get();
        return nullptr;
    }
    void Cancel() { End(0); }
    LRESULT Answer(const COPYDATASTRUCT* query);
    void OwnerMessage(const CWPSTRUCT& cwp);

private:
    // With TPM_NONOTIFY the owner gets none of the menu's notifications; its owner-drawn items are
    // still sent WM_DRAWITEM by PaintItem.
    bool Notify() const { return (flags_ & TPM_NONOTIFY) == 0; }
    bool Open(HMENU menu, int openedFrom, POINT at, const RECT* exclude, UINT alignFlags);
    bool OpenSubmenu(size_t parent, bool selectFirst);
    void CloseFrom(size_t depth);
    void Select(size_t depth, int index, bool byMouse);
    void Redraw(const Level& level, int index);
    void End(UINT chosen);
    void Take(const MSG& msg);
    void Mouse(UINT message, POINT screen);
    void Key(WPARAM vk);
    void Char(WPARAM ch);
    void Step(int direction);
    void Enter(size_t depth, int index);
    // The path of item positions from `menu` to the item that `match` accepts.
    bool PathTo(HMENU menu, const std::function<bool(const menus::Item&)>& match,
                std::vector<int>* path, int depth = 0);

    HWND owner_;
    UINT flags_;
    // Shared by all levels, so it may be deleted only after the last of them is closed.
    HFONT font_{};
    // A stack: the first menu in front, then each submenu opened from an item of the level before
    // it. The levels are held by pointer so that a reference to one stays valid when the vector
    // grows, as in OpenSubmenu across its call to Open.
    std::vector<std::unique_ptr<Level>> levels_;
    bool done_ = false;
    UINT chosen_ = 0;
};

// The way from window procedures and hooks, which carry no pointer of their own, to the tracking
// of their thread. It points at a local of TrackPopupMenuEx and is set only while Run is working.
thread_local Tracking* active = nullptr;
thread_local HHOOK ownerWatch{};

// Sees what is sent to the owner while the menu is open: losing the activation or a
// WM_CANCELMODE ends the menu.
LRESULT CALLBACK WatchOwner(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && active)
        active->OwnerMessage(*reinterpret_cast<const CWPSTRUCT*>(lParam));
    // Passed on in every case, so other hooks of the thread still see the message.
    return CallNextHookEx(ownerWatch, code, wParam, lParam);
}

void Tracking::OwnerMessage(const CWPSTRUCT& cwp) {
    if (cwp.hwnd != owner_) return;
    bool ends = (cwp.message == WM_ACTIVATE && LOWORD(cwp.wParam) == kInactive) ||
                (cwp.message == WM_ACTIVATEAPP && !cwp.wParam) || cwp.message == WM_CANCELMODE;
    if (ends) End(0);
}

void Tracking::End(UINT chosen) {
    // The first ending wins: a later cancel cannot wipe out a choice already made, nor can a later
    // choice replace a cancel.
    if (done_) return;
    done_ = true;
    chosen_ = chosen;
    // Wake the loop if this came from a message sent while it waits.
    if (!levels_.empty()) PostMessageA(levels_.front()->window, WM_NULL, 0, 0);
}

bool Tracking::Open(HMENU menu, int openedFrom, POINT at, const RECT* exclude, UINT alignFlags) {
    // Sent before the items are read, so what the owner adds, removes or grays in its handler
    // shows up in this opening of the menu.
    if (Notify())
        SendMessageA(owner_, WM_INITMENUPOPUP, static_cast<WPARAM>(static_cast<uint32_t>(menu)),
                     MAKELPARAM(openedFrom < 0 ? 0 : openedFrom, FALSE));
    auto level = std::make_unique<Level>();
    level->menu = menu;
    level->owner = owner_;
    level->font = font_;
    level->openedFrom = openedFrom;
    if (!menus::Items(menu, &level->items)) return false;
    // A highlight left in the stored menu would otherwise disagree with the new level, whose
    // selection starts empty.
    for (size_t i = 0; i < level->items.size(); ++i)  // nothing is highlighted yet
        if (level->items[i].state & MFS_HILITE) SetHilite(menu, static_cast<int>(i), false);
    Layout(level.get());
    POINT place = at;
    if (levels_.empty()) {
        place = PlaceFirst(level->size, at.x, at.y, alignFlags, exclude);
    } else {
        // `at` and `alignFlags` count only for the first level. A submenu is placed by its
        // parent's window and the item it opens from, whose rectangle is relative to that window.
        const Level& parent = *levels_.back();
        RECT parentRect{};
        GetWindowRect(parent.window, &parentRect);
        place =
            PlaceSubmenu(level->size, parentRect, parent.rects[static_cast<size_t>(openedFrom)]);
    }
    level->window = CreateMenuWindow(place, level->size);
    if (!level->window) return false;
    // Added only once its window exists, so a failed Open leaves the stack as it was. Until this
    // point LevelOf finds nothing for the new window.
    levels_.push_back(std::move(level));
    return true;
}

// `parent` is a depth in `levels_`, and the submenu opened is that of the item selected there, so
// Select has to come first. Returns false when nothing is selected or the item is grayed, disabled
// or has no submenu; true also when the submenu was open already.
bool Tracking::OpenSubmenu(size_t parent, bool selectFirst) {
    Level& level = *levels_[parent];
    if (level.selected < 0) return false;
    const menus::Item& item = level.items[static_cast<size_t>(level.selected)];
    if (!item.popup || (item.state & (MF_GRAYED | MF_DISABLED))) return false;
    // Reopening the same submenu on each mouse move would make it flicker and repeat the owner's
    // notifications.
    if (levels_.size() > parent + 1 && levels_[parent + 1]->openedFrom == level.selected) {
        // already open
    } else {
        CloseFrom(parent + 1);
        if (!Open(item.popup, level.selected, POINT{}, nullptr, 0)) return false;
    }
    // A submenu already open may have a selection of its own, which is kept.
    if (selectFirst && levels_[parent + 1]->selected < 0) {
        Level& sub = *levels_[parent + 1];
        for (size_t i = 0; i < sub.items.size(); ++i)
            if (Selectable(sub.items[i])) {
                Select(parent + 1, static_cast<int>(i), false);
                break;
            }
    }
    return true;
}

// Closes from the deepest level up to `depth`, so a submenu is gone before its parent; 0 closes
// the whole menu. The owner hears of each closing while that level's window still exists.
void Tracking::CloseFrom(size_t depth) {
    while (levels_.size() > depth) {
        Level& level = *levels_.back();
        if (level.selected >= 0) SetHilite(level.menu, level.selected, false);
        if (Notify())
            SendMessageA(owner_, WM_UNINITMENUPOPUP,
                         static_cast<WPARAM>(static_cast<uint32_t>(level.menu)), 0);
        DestroyWindow(level.window);
        levels_.pop_back();
    }
}

void Tracking::Redraw(const Level& level, int index) {
    if (index < 0 || !level.painted) return;  // the first WM_PAINT draws it
    HDC dc = GetDC(level.window);
    PaintItem(level, index, dc, ODA_SELECT);
    ReleaseDC(level.window, dc);
}

// Moves the highlight of one level and closes the submenus that no longer belong to it. The
// submenu check comes before the test for an unchanged index, and a submenu opened from `index`
// itself stays open.
void Tracking::Select(size_t depth, int index, bool byMouse) {
    Level& level = *levels_[depth];
    bool keepSubmenu = levels_.size() > depth + 1 && levels_[depth + 1]->openedFrom == index;
    if (!keepSubmenu) CloseFrom(depth + 1);
    if (level.selected == index) return;
    int old = level.selected;
    if (old >= 0) SetHilite(level.menu, old, false);
    // Stored before both redraws, because PaintItem compares against it to decide which item is
    // highlighted.
    level.selected = index;
    Redraw(level, old);
    if (index < 0) return;
    SetHilite(level.menu, index, true);
    Redraw(level, index);
    if (!Notify()) return;
    const menus::Item& item = level.items[static_cast<size_t>(index)];
    // WM_MENUSELECT takes the position for an item with a submenu and the command id for others.
    // Pointing with the mouse at a plain enabled item of id 40 gives 40 in the low word and
    // MF_HILITE | MF_MOUSESELECT, 0x8080, in the high word.
    UINT bits = (item.type | item.state) & 0xFFFF;
    bits |= MF_HILITE;
    if (item.popup) bits |= MF_POPUP;
    if (byMouse) bits |= MF_MOUSESELECT;
    UINT which = item.popup ? static_cast<UINT>(index) : item.id;
    SendMessageA(owner_, WM_MENUSELECT, MAKEWPARAM(which, bits),
                 static_cast<LPARAM>(static_cast<uint32_t>(level.menu)));
}

// Acts on an item as Return does: opens its submenu with the first selectable item highlighted, or
// ends the menu with its id. `index` must already be the selected item, since OpenSubmenu goes by
// the selection.
void Tracking::Enter(size_t depth, int index) {
    Level& level = *levels_[depth];
    const menus::Item& item = level.items[static_cast<size_t>(index)];
    if (item.popup)
        OpenSubmenu(depth, true);
    else if (Choosable(item))
        End(item.id);
}

void Tracking::Mouse(UINT message, POINT screen) {
    bool right = (flags_ & TPM_RIGHTBUTTON) != 0;
    // From the deepest level back, so where a submenu overlaps its parent the submenu gets the
    // mouse.
    for (size_t depth = levels_.size(); depth-- > 0;) {
        Level& level = *levels_[depth];
        RECT r{};
        GetWindowRect(level.window, &r);
        if (screen.x < r.left || screen.x >= r.right || screen.y < r.top || screen.y >= r.bottom)
            continue;
        int index = ItemAt(level, POINT{screen.x - r.left, screen.y - r.top});
        // Over the frame or an item that cannot be selected nothing changes: the highlight and an
        // open submenu stay as they are.
        if (index < 0 || !Selectable(level.items[static_cast<size_t>(index)])) return;
        const menus::Item& item = level.items[static_cast<size_t>(index)];
        switch (message) {
            case WM_MOUSEMOVE:
                Select(depth, index, true);
                if (item.popup) OpenSubmenu(depth, false);
                return;
            case WM_RBUTTONDOWN:
            case WM_RBUTTONUP:
                // Without TPM_RIGHTBUTTON the right button does nothing over an item; outside the
                // menu its press still ends it.
                if (!right) return;
                [[fallthrough]];
            default:
                // A press only highlights; the choice falls on release, at the item then under the
                // mouse. So the user can press on one item, drag, and choose another.
                Select(depth, index, true);
                if (item.popup)
                    OpenSubmenu(depth, false);
                else if ((message == WM_LBUTTONUP || message == WM_RBUTTONUP) && Choosable(item))
                    End(item.id);
                return;
        }
    }
    // Outside every level: a press ends the menu.
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == kMButtonDown) End(0);
}

void Tracking::Step(int direction) {
    Level& level = *levels_.back();
    int n = static_cast<int>(level.items.size());
    int at = level.selected;
    // At most one full round, so a menu with nothing selectable, or with no items, ends the search
    // without a change.
    for (int tries = 0; tries < n; ++tries) {
        // With no selection, down starts at the first item and up at the last. Adding n keeps the
        // remainder from going negative: in a menu of 5, up from 0 gives (0 - 1 + 5) % 5 = 4.
        at = at < 0 ? (direction > 0 ? 0 : n - 1) : (at + direction + n) % n;
        if (Selectable(level.items[static_cast<size_t>(at)])) {
            Select(levels_.size() - 1, at, false);
            return;
        }
    }
}

// Keys go to the deepest open level, wherever the mouse is. Left and Escape go back one level; on
// the first level Left does nothing and Escape ends the menu.
void Tracking::Key(WPARAM vk) {
    size_t depth = levels_.size() - 1;
    Level& level = *levels_.back();
    switch (vk) {
        case kVkDown:
            Step(1);
            break;
        case kVkUp:
            Step(-1);
            break;
        case kVkRight:
            OpenSubmenu(depth, true);
            break;
        case kVkLeft:
            if (depth > 0) CloseFrom(depth);
            break;
        case kVkReturn:
            if (level.selected >= 0) Enter(depth, level.selected);
            break;
        case kVkEscape:
            if (depth > 0)
                CloseFrom(depth);
            else
                End(0);
            break;
        case kVkMenu:
        case kVkF10:
            End(0);
            break;
        default:
            break;
    }
}

void Tracking::Char(WPARAM ch) {
    char byte = static_cast<char>(ch);
    // WM_CHAR from GetMessageA carries a byte of the ANSI code page, while item texts are UTF-16,
    // so it is converted before the comparison.
    std::u16string wide = codepage::AnsiToWide(std::string_view(&byte, 1));
    if (wide.empty()) return;
    char16_t letter = Fold(wide[0]);
    size_t depth = levels_.size() - 1;
    Level& level = *levels_.back();
    std::vector<int> matches;
    for (size_t i = 0; i < level.items.size(); ++i)
        if (Selectable(level.items[i]) && Mnemonic(level.items[i].text) == letter)
            matches.push_back(static_cast<int>(i));
    if (matches.empty()) return;
    // A unique letter acts at once. Select must come before Enter, which works on the selected
    // item.
    if (matches.size() == 1) {
        Select(depth, matches[0], false);
        Enter(depth, matches[0]);
        return;
    }
    // With matches at 1, 4 and 6, repeated presses go 1, 4, 6 and back to 1; the wrap is the
    // Select after the loop.
    for (int m : matches)  // several: the next after the highlighted one
        if (m > level.selected) {
            Select(depth, m, false);
            return;
        }
    Select(depth, matches[0], false);
}

void Tracking::Take(const MSG& msg) {
    switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case kMButtonDown:
        case kMButtonUp: {
            // The halves are read as signed, because with the mouse left of or above the window
            // the client coordinates are negative.
            POINT p{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
            if (!msg.hwnd)
                p = msg.pt;
            else if (!ClientToScreen(msg.hwnd, &p))
                return;  // for a window gone meanwhile (a closed submenu's)
            // The second press of a quick double click counts as an ordinary press.
            UINT message = msg.message == WM_LBUTTONDBLCLK   ? WM_LBUTTONDOWN
                           : msg.message == WM_RBUTTONDBLCLK ? WM_RBUTTONDOWN
                                                             : msg.message;
            Mouse(message, p);
            return;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            Key(msg.wParam);
            bool navigation = msg.wParam == kVkDown || msg.wParam == kVkUp ||
                              msg.wParam == kVkLeft || msg.wParam == kVkRight ||
                              msg.wParam == kVkReturn || msg.wParam == kVkEscape ||
                              msg.wParam == kVkMenu || msg.wParam == kVkF10;
            // Turns the key into a WM_CHAR that comes back through the same loop and reaches Char.
            // Keys already handled by Key are left out, or Return and Escape would also arrive as
            // characters.
            if (!navigation && msg.message == WM_KEYDOWN) TranslateMessage(&msg);
            return;
        }
        case WM_CHAR:
            Char(msg.wParam);
            return;
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_SYSCHAR:
            return;  // the menu has the keyboard
        default:
            // Painting of the menu windows, timers and the application's other posted messages run
            // from here, so the program stays alive while the menu is open.
            DispatchMessageA(&msg);
    }
}

bool Tracking::Run(HMENU menu, int x, int y, const RECT* exclude) {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    font_ = CreateFontIndirectA(&metrics.lfMenuFont);
    // Opens the owner's bracket of notifications; WM_EXITMENULOOP below closes it, even if the
    // menu could not be opened.
    if (Notify()) SendMessageA(owner_, WM_ENTERMENULOOP, TRUE, 0);
    bool opened = Open(menu, -1, POINT{x, y}, exclude, flags_);
    int quit = -1;
    if (opened) {
        CaptureMouse(levels_.front()->window);
        ownerWatch =
            SetWindowsHookExA(WH_CALLWNDPROC, WatchOwner, HINSTANCE(), GetCurrentThreadId());
        MSG msg;
        while (!done_) {
            // Takes messages for every window of the thread, not just the menu's. Both WM_QUIT and
            // an error leave the loop.
            BOOL got = GetMessageA(&msg, HWND(), 0, 0);
            if (got <= 0) {
                if (got == 0) quit = static_cast<int>(msg.wParam);
                break;
            }
            Take(msg);
            // Any dispatched message may have destroyed the owner, so this is checked after each
            // one.
            if (!IsWindow(owner_)) End(0);  // the owner was destroyed
        }
        if (ownerWatch) UnhookWindowsHookEx(ownerWatch);
        ownerWatch = HHOOK();
        ReleaseMouse();
    }
    // The levels go first: they draw with `font_`, which is deleted below, and their closing
    // messages belong before WM_EXITMENULOOP.
    CloseFrom(0);
    if (Notify()) {
        // Flags of 0xFFFF with no menu handle are the form of WM_MENUSELECT that says the menu has
        // closed.
        SendMessageA(owner_, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        SendMessageA(owner_, WM_EXITMENULOOP, TRUE, 0);
    }
    DeleteObject(font_);
    // This loop has taken the WM_QUIT meant for the application's own loop, so it is posted again
    // for that one to find.
    if (quit >= 0) PostQuitMessage(quit);
    return opened;
}

bool Tracking::PathTo(HMENU menu, const std::function<bool(const menus::Item&)>& match,
                      std::vector<int>* path, int depth) {
    // Searches depth first, in the stored menus, so submenus not yet open are covered too. On
    // success `path` holds one position per level: the third item of a submenu opened from the
    // second item gives {1, 2}. On failure it is left as it came. An item with a submenu is only
    // searched, never matched itself.
    std::vector<menus::Item> items;
    // The depth limit ends the recursion if a menu contains itself.
    if (depth > 16 || !menus::Items(menu, &items)) return false;
    for (size_t i = 0; i < items.size(); ++i) {
        path->push_back(static_cast<int>(i));
        if (!items[i].popup && match(items[i])) return true;
        if (items[i].popup && PathTo(items[i].popup, match, path, depth + 1)) return true;
        path->pop_back();
    }
    return false;
}

LRESULT Tracking::Answer(const COPYDATASTRUCT* query) {
    if (!query || levels_.empty()) return 0;
    std::function<bool(const menus::Item&)> match;
    if (query->dwData == kFindById && query->cbData == sizeof(DWORD)) {
        DWORD id;
        // Copied bytewise, since nothing guarantees that the data is aligned for a DWORD.
        std::memcpy(&id, query->lpData, sizeof id);
        match = [id](const menus::Item& item) { return Selectable(item) && item.id == id; };
    } else if (query->dwData == kFindByText) {
        // The length comes from `cbData`, so the text needs no terminating null, and one that is
        // counted in would prevent a match.
        std::string text(static_cast<const char*>(query->lpData), query->cbData);
        match = [text](const menus::Item& item) { return Selectable(item) && Plain(item) == text; };
    } else {
        return 0;
    }
    std::vector<int> path;
    if (!PathTo(levels_.front()->menu, match, &path)) return 0;
    // Follow the path through the levels that are open; answer at the first step that
    // is not.
    size_t depth = 0;
    // For the path {1, 2} with only the first menu open, depth stays 0 and the answer is the
    // middle of item 1 with kOpensSubmenu. Once the submenu of item 1 is open, depth becomes 1 and
    // the answer is its item 2, without the flag.
    while (depth + 1 < path.size() && depth + 1 < levels_.size() &&
           levels_[depth + 1]->openedFrom == path[depth])
        ++depth;
    const Level& level = *levels_[depth];
    RECT window{};
    GetWindowRect(level.window, &window);
    const RECT& item = level.rects[static_cast<size_t>(path[depth])];
    DWORD x = static_cast<DWORD>(window.left + (item.left + item.right) / 2);
    DWORD y = static_cast<DWORD>(window.top + (item.top + item.bottom) / 2);
    // Fifteen bits per coordinate leave the top bit free for kOpensSubmenu. The point (300, 200)
    // gives 0x00C8012C.
    DWORD answer = (x & 0x7FFF) | ((y & 0x7FFF) << 16);
    if (depth + 1 < path.size()) answer |= kOpensSubmenu;
    return static_cast<LRESULT>(answer);
}

}  // namespace

Level* LevelOf(HWND window) {
    return active ? active->LevelOf(window) : nullptr;
}

void CancelTracking() {
    if (active) active->Cancel();
}

LRESULT AnswerQuery(const COPYDATASTRUCT* query) {
    return active ? active->Answer(query) : 0;
}

}  // namespace qw::user::menu

using qw::user::menu::Tracking;

BOOL WINAPI TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hWnd, LPTPMPARAMS lptpm) {
    // Reached when a handler run from the menu's own loop tries to open a second menu on the same
    // thread.
    if (qw::user::menu::active) {
        SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
        return FALSE;
    }
    if (!IsMenu(hMenu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (lptpm && lptpm->cbSize != sizeof(TPMPARAMS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Tracking tracking(hWnd, uFlags);
    // Set before Run, because the menu windows and the owner's hook need it from the first message
    // on, and cleared before `tracking` goes out of scope.
    qw::user::menu::active = &tracking;
    bool ran = tracking.Run(hMenu, x, y, lptpm ? &lptpm->rcExclude : nullptr);
    qw::user::menu::active = nullptr;
    if (!ran) return FALSE;
    UINT chosen = tracking.Chosen();
    // With TPM_RETURNCMD the result is the chosen id, 0 when nothing was chosen, and no WM_COMMAND
    // follows.
    if (uFlags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    if (chosen && !(uFlags & TPM_NONOTIFY))
        PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return TRUE;
}

BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*) {
    return TrackPopupMenuEx(hMenu, uFlags, x, y, hWnd, nullptr);
}
