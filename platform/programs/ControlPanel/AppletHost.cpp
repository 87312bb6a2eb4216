#include "AppletHost.h"

#include <cpl.h>
#include <errhandlingapi.h>
#include <fileapi.h>
#include <libloaderapi.h>
#include <lstring.h>
#include <processenv.h>
#include <winuser.h>

#include <cstdio>

#include "kernel/EventsLog.h"

namespace controlpanel {

AppletRequest ParseAppletRequest(const std::string& text) {
    AppletRequest request;
    // The file may itself hold commas only when it is followed by the other parts: the
    // first comma after ".cpl" ends it.
    std::string rest = text;
    size_t end = std::string::npos;
    for (size_t i = 0; i + 4 <= rest.size(); ++i)
        if (lstrcmpiA(rest.substr(i, 4).c_str(), ".cpl") == 0 &&
            (i + 4 == rest.size() || rest[i + 4] == ','))
            end = i + 4;
    if (end == std::string::npos) end = rest.find(',');
    request.file = rest.substr(0, end);
    if (end == std::string::npos || end >= rest.size()) return request;
    rest = rest.substr(end + 1);
    size_t comma = rest.find(',');
    request.name = rest.substr(0, comma);
    if (comma != std::string::npos) request.param = rest.substr(comma + 1);
    while (!request.file.empty() && request.file.front() == ' ') request.file.erase(0, 1);
    if (request.file.size() >= 2 && request.file.front() == '"' && request.file.back() == '"')
        request.file = request.file.substr(1, request.file.size() - 2);
    return request;
}

namespace {

// A bare name is looked for in the current directory first (an applet is opened from
// its folder), then where libraries are found.
HMODULE LoadApplet(const std::string& file) {
    if (file.find_first_of("\\/:") == std::string::npos) {
        char folder[MAX_PATH];
        DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
        if (length != 0 && length < sizeof folder) {
            std::string path(folder, length);
            if (!path.empty() && path.back() != '\\') path += '\\';
            path += file;
            if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
                return LoadLibraryA(path.c_str());
        }
    }
    return LoadLibraryA(file.c_str());
}

LRESULT CALLBACK HostProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

HWND CreateHostWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "Control Panel Host";
    RegisterClassA(&wc);
    return CreateWindowExA(0, wc.lpszClassName, "Control Panel", WS_POPUP, 0, 0, 0, 0, HWND(),
                           HMENU(), wc.hInstance, nullptr);
}

std::string AppletName(HMODULE module, const CPLINFO& info) {
    char text[256];
    int length = LoadStringA(module, static_cast<UINT>(info.idName), text, sizeof text);
    return length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string();
}

}  // namespace

int RunApplet(const AppletRequest& request, const char* program) {
    HMODULE module = LoadApplet(request.file);
    if (module == nullptr) {
        std::fprintf(stderr, "%s: %s cannot be loaded (error %lu)\n", program, request.file.c_str(),
                     static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    auto entry = reinterpret_cast<APPLET_PROC>(GetProcAddress(module, "CPlApplet"));
    if (entry == nullptr) {
        std::fprintf(stderr, "%s: %s is no Control Panel applet\n", program, request.file.c_str());
        FreeLibrary(module);
        return 1;
    }
    HWND host = CreateHostWindow();
    int result = 1;
    if (entry(host, CPL_INIT, 0, 0) != 0) {
        LONG count = entry(host, CPL_GETCOUNT, 0, 0);
        LONG chosen = -1;
        LONG data = 0;
        for (LONG i = 0; i < count && chosen < 0; ++i) {
            CPLINFO info{};
            entry(host, CPL_INQUIRE, i, reinterpret_cast<LPARAM>(&info));
            if (request.name.empty() ||
                lstrcmpiA(AppletName(module, info).c_str(), request.name.c_str()) == 0) {
                chosen = i;
                data = static_cast<LONG>(info.lData);
            }
        }
        if (chosen >= 0) {
            qw::events::Record(qw::events::Line("controlpanel open")
                                   .Add("applet", request.file)
                                   .Add("name", request.name)
                                   .Add("page", request.param));
            bool started = entry(host, CPL_STARTWPARMS, chosen,
                                 reinterpret_cast<LPARAM>(request.param.c_str())) != 0;
            if (!started) entry(host, CPL_DBLCLK, chosen, data);
            entry(host, CPL_STOP, chosen, data);
            qw::events::Record(qw::events::Line("controlpanel close").Add("applet", request.file));
            result = 0;
        } else {
            std::fprintf(stderr, "%s: %s holds no applet named '%s'\n", program,
                         request.file.c_str(), request.name.c_str());
        }
        entry(host, CPL_EXIT, 0, 0);
    } else {
        std::fprintf(stderr, "%s: %s refused to start\n", program, request.file.c_str());
    }
    DestroyWindow(host);
    FreeLibrary(module);
    return result;
}

}  // namespace controlpanel
