// quellwatt screenshot [--window CLASS[:TITLE]|HWND] [--tip CLASS[:TITLE] ID] FILE.png
#include <iostream>

#include "Command.h"
#include "DesktopVerbs.h"
#include "desktop/client/Screenshots.h"
#include "gdi/Png.h"
#include "kernel/Hex.h"

namespace qw::cli {
namespace {

uint32_t Number(const std::string& text, const char* what) {
    try {
        size_t used = 0;
        unsigned long v = std::stoul(text, &used, 0);
        if (used == text.size() && v <= 0xFFFFFFFFul) return static_cast<uint32_t>(v);
    } catch (const std::exception&) {
    }
    throw UsageError(std::string(what) + " '" + text + "' is not a number");
}

// A window named by its handle (0x... or a number) or by CLASS[:TITLE].
uint32_t WindowNamed(const std::string& text) {
    if (!text.empty() && text[0] >= '0' && text[0] <= '9') return Number(text, "HWND");
    return FindTarget(text);
}

int Run(const std::vector<std::string>& args, const Options& options) {
    std::string window, tipWindow, tipId, file;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--window") {
            if (i + 1 >= args.size()) throw UsageError("--window needs CLASS[:TITLE] or HWND");
            window = args[++i];
        } else if (a == "--tip") {
            if (i + 2 >= args.size()) throw UsageError("--tip needs CLASS[:TITLE] and an icon ID");
            tipWindow = args[++i];
            tipId = args[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError("unknown option " + a);
        } else if (file.empty()) {
            file = a;
        } else {
            throw UsageError("one FILE.png only");
        }
    }
    if (file.empty()) throw UsageError("needs the FILE.png to write");
    if (!window.empty() && !tipWindow.empty())
        throw UsageError("--tip shows on the screen, not with --window");
    uint32_t id = tipId.empty() ? 0 : Number(tipId, "ID");
    RequireRunningDesktop();
    HWND hwnd(window.empty() ? 0 : WindowNamed(window));
    HWND tip(tipWindow.empty() ? 0 : FindTarget(tipWindow));
    desktop::Picture picture;
    uint32_t error = desktop::TakeScreenshot(hwnd, &picture, tip, id);
    if (error != 0)
        throw Failure(window.empty()
                          ? "the desktop gave no picture (error " + std::to_string(error) + ")"
                          : "no shown window " + window);
    gdi::PixelBuffer pixels{reinterpret_cast<uint8_t*>(picture.pixels.data()), picture.width,
                            picture.height, picture.width * 4};
    if (!gdi::WritePng(pixels, file)) throw Failure("cannot write " + file);
    if (options.json)
        std::cout << "{\"file\":" << JsonString(file) << ",\"width\":" << picture.width
                  << ",\"height\":" << picture.height << "}\n";
    return kOk;
}

Registration registration{
    {"screenshot",
     "screenshot [--tip CLASS[:TITLE] ID] FILE.png\tthe screen as it shows (wallpaper, windows, "
     "taskbar and notification area), with a tray icon's tooltip\n"
     "screenshot --window CLASS[:TITLE]|HWND FILE.png\tone window as it shows",
     Run}};

}  // namespace
}  // namespace qw::cli
