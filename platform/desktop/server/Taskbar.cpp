#include "desktop/server/Taskbar.h"

#include <shellapi.h>
#include <winuser.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "desktop/protocol/TaskbarLayout.h"
#include "desktop/server/Desktop.h"
#include "desktop/server/ScreenText.h"

namespace qw::desktop::server {
namespace {

// Our own colours, in the spirit of XP's blue taskbar.
constexpr uint32_t kBar = Rgb(0x24, 0x5E, 0xDC);
constexpr uint32_t kBarLight = Rgb(0x3D, 0x95, 0xFF);
constexpr uint32_t kStart = Rgb(0x38, 0x8E, 0x38);
constexpr uint32_t kStartLight = Rgb(0x5E, 0xB5, 0x5B);
constexpr uint32_t kButton = Rgb(0x3C, 0x81, 0xF3);
constexpr uint32_t kButtonPressed = Rgb(0x1E, 0x52, 0xB7);
constexpr uint32_t kTray = Rgb(0x11, 0x8C, 0xE8);
constexpr uint32_t kTrayEdge = Rgb(0x09, 0x5B, 0xC9);
constexpr uint32_t kWhite = Rgb(0xFF, 0xFF, 0xFF);
constexpr uint32_t kTipBack = Rgb(0xFF, 0xFF, 0xE1);  // COLOR_INFOBK
constexpr uint32_t kTipText = Rgb(0, 0, 0);           // COLOR_INFOTEXT

constexpr LONG kStartWidth = 98;
constexpr LONG kClockWidth = taskbar::kClockWidth;
constexpr LONG kButtonWidth = 160;

bool Shown(const proto::TrayIcon& icon) {
    return !(icon.state & NIS_HIDDEN);
}

// The notification area's left edge around that many icons (taskbar::NotificationAreaRect,
// which hit testing shares).
LONG TrayLeft(size_t icons) {
    if (icons == 0) return taskbar::ClockRect().left - 8;
    return taskbar::NotificationAreaRect(static_cast<int>(icons)).left;
}

void Text(const Canvas& canvas, const RECT& box, const std::string& ansi, uint32_t rgb,
          uint32_t style) {
    const TextPainter& painter = ScreenTextPainter();
    if (painter.draw != nullptr) painter.draw(canvas, box, ansi, rgb, style);
}

// The windows that have a taskbar button: shown, unowned top-level windows with a
// caption that are no tool windows, or any with WS_EX_APPWINDOW; oldest first.
std::vector<ServerWindow*> ButtonWindows(Desktop& d) {
    std::vector<ServerWindow*> out;
    std::vector<uint32_t> top = d.windows.TopLevel();
    for (uint32_t hwnd : top) {
        ServerWindow* w = d.windows.Find(hwnd);
        if (w == nullptr || !(w->style & WS_VISIBLE)) continue;
        bool app = (w->exStyle & WS_EX_APPWINDOW) != 0;
        bool plain = w->owner == 0 && (w->style & WS_CAPTION) == WS_CAPTION &&
                     !(w->exStyle & WS_EX_TOOLWINDOW);
        if (app || plain) out.push_back(w);
    }
    std::sort(out.begin(), out.end(),
              [](const ServerWindow* a, const ServerWindow* b) { return a->age < b->age; });
    return out;
}

// A tooltip's lines: split at "\n", a "\r" before it dropped.
std::vector<std::string> TipLines(const std::string& tip) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = tip.find('\n', start);
        std::string line = tip.substr(start, end == std::string::npos ? end : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::vector<TrayPlace> TrayPlaces(Desktop& desktop) {
    std::vector<TrayPlace> places;
    std::vector<proto::TrayIcon*> icons = desktop.tray.List();
    int index = 0;
    for (const proto::TrayIcon* i : icons) {
        if (!Shown(*i)) continue;
        places.push_back(TrayPlace{i->hwnd.value, i->id, taskbar::TrayIconRect(index++)});
    }
    return places;
}

std::vector<TaskButton> TaskButtons(Desktop& d) {
    std::vector<TaskButton> out;
    std::vector<ServerWindow*> buttons = ButtonWindows(d);
    if (buttons.empty()) return out;
    RECT bar = kTaskbarRect;
    LONG trayLeft = TrayLeft(TrayPlaces(d).size());
    LONG room = trayLeft - 4 - (kStartWidth + 6);
    LONG width = std::min<LONG>(kButtonWidth, room / LONG(buttons.size()) - 3);
    LONG x = kStartWidth + 6;
    for (const ServerWindow* w : buttons) {
        if (width < 8) break;
        out.push_back(TaskButton{w->hwnd, RECT{x, bar.top + 4, x + width, bar.bottom - 3}});
        x += width + 3;
    }
    return out;
}

void DrawTaskbar(Desktop& d, const Canvas& canvas) {
    RECT bar = kTaskbarRect;
    canvas.Fill(bar, kBar);
    canvas.Fill(RECT{bar.left, bar.top, bar.right, bar.top + 1}, kBarLight);

    RECT start{0, bar.top + 1, kStartWidth, bar.bottom};
    canvas.Fill(start, kStart);
    canvas.Fill(RECT{start.left, start.top, start.right, start.top + 1}, kStartLight);
    Text(canvas, RECT{start.left + 8, start.top, start.right - 4, start.bottom}, "start", kWhite,
         kTextBold | kTextItalic | kTextLarge | kTextCentre);

    std::vector<TrayPlace> places = TrayPlaces(d);
    LONG trayLeft = TrayLeft(places.size());
    for (const TaskButton& button : TaskButtons(d)) {
        const ServerWindow* w = d.windows.Find(button.hwnd);
        const RECT& b = button.rect;
        bool front = d.windows.Foreground() == w->hwnd;
        canvas.Fill(b, front ? kButtonPressed : kButton);
        canvas.Frame(b, kTrayEdge);
        Text(canvas, RECT{b.left + 6, b.top, b.right - 4, b.bottom}, w->title, kWhite,
             front ? kTextBold : kTextLeft);
    }

    RECT tray{trayLeft, bar.top + 1, bar.right, bar.bottom};
    canvas.Fill(tray, kTray);
    canvas.Fill(RECT{tray.left, tray.top, tray.left + 1, tray.bottom}, kTrayEdge);
    std::vector<proto::TrayIcon*> icons = d.tray.List();
    for (const TrayPlace& p : places) {
        const proto::TrayIcon* icon = d.tray.Find(p.hwnd, p.id);
        if (icon == nullptr || icon->iconPixels.size() != proto::kTrayIconBytes) continue;
        canvas.Blend(reinterpret_cast<const uint32_t*>(icon->iconPixels.data()),
                     proto::kTrayIconSize, proto::kTrayIconSize, p.rect.left, p.rect.top);
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char clock[8];
    std::strftime(clock, sizeof clock, "%H:%M", &local);
    Text(canvas, RECT{bar.right - kClockWidth, tray.top, bar.right - 4, tray.bottom}, clock, kWhite,
         kTextCentre);
}

bool DrawTrayTip(Desktop& d, const Canvas& canvas, const TrayTip& tip) {
    const proto::TrayIcon* icon = d.tray.Find(tip.hwnd, tip.id);
    if (icon == nullptr || icon->tip.empty()) return false;
    for (const TrayPlace& p : TrayPlaces(d)) {
        if (p.hwnd != tip.hwnd || p.id != tip.id) continue;
        // A tip breaks into lines at its line feeds, as the notification area shows it.
        std::vector<std::string> lines = TipLines(icon->tip);
        const TextPainter& painter = ScreenTextPainter();
        std::vector<SIZE> sizes;
        LONG width = 0, height = 0;
        for (const std::string& line : lines) {
            SIZE size{LONG(line.size()) * 6, 13};
            if (painter.measure != nullptr)
                size = painter.measure(line.empty() ? " " : line, kTextLeft);
            sizes.push_back(size);
            width = std::max(width, size.cx);
            height += size.cy;
        }
        LONG w = std::min<LONG>(width + 8, kScreenWidth), h = std::max<LONG>(height + 6, 19);
        LONG left = std::min<LONG>(p.rect.left, kScreenWidth - w);
        RECT box{left, kTaskbarRect.top - 2 - h, left + w, kTaskbarRect.top - 2};
        canvas.Fill(box, kTipBack);
        canvas.Frame(box, kTipText);
        LONG top = box.top + (h - height) / 2;
        for (size_t i = 0; i < lines.size(); ++i) {
            Text(canvas, RECT{box.left + 4, top, box.right - 3, top + sizes[i].cy}, lines[i],
                 kTipText, kTextLeft);
            top += sizes[i].cy;
        }
        return true;
    }
    return false;
}

}  // namespace qw::desktop::server
