// quellwatt foreground [CLASS[:TITLE]]: show or set the foreground window.
#include <errhandlingapi.h>
#include <winuser.h>

#include <iostream>

#include "Command.h"
#include "DesktopVerbs.h"
#include "kernel/CodePage.h"

namespace qw::cli {
namespace {

int Run(const std::vector<std::string>& args, const Options& options) {
    if (args.size() > 1) throw UsageError("foreground takes at most CLASS[:TITLE]");
    RequireRunningDesktop();
    if (args.size() == 1) {
        HWND target(FindTarget(args[0]));
        if (!SetForegroundWindow(target))
            throw Failure("SetForegroundWindow failed (error " + std::to_string(GetLastError()) +
                          ")");
    }
    HWND hwnd = GetForegroundWindow();
    if (!hwnd) {
        std::cout << (options.json ? "{\"hwnd\":null}" : "none") << "\n";
        return kOk;
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    char cls[256] = {}, title[1024] = {};
    GetClassNameA(hwnd, cls, sizeof cls);
    GetWindowTextA(hwnd, title, sizeof title);
    std::string c = codepage::AnsiToUtf8(cls), t = codepage::AnsiToUtf8(title);
    if (options.json)
        std::cout << "{\"hwnd\":" << JsonString(HexHandle(hwnd.value)) << ",\"pid\":" << pid
                  << ",\"class\":" << JsonString(c) << ",\"title\":" << JsonString(t) << "}\n";
    else
        std::cout << HexHandle(hwnd.value) << "  " << pid << "  " << c << "  " << t << "\n";
    return kOk;
}

Registration registration{{"foreground",
                           "foreground [CLASS[:TITLE]]\tshow the foreground window, or bring "
                           "that window to the front",
                           Run}};

}  // namespace
}  // namespace qw::cli
