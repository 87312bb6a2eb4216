// A small windowed program for the application link's tests, copied under several names
// and folders of a machine: a shown window of class "QwLinkedApp" titled by its first
// argument (its program's file name without one). It ends when the window is closed.
#include <libloaderapi.h>
#include <qwsubsystem.h>
#include <winuser.h>

#include <cstring>
#include <string>

QW_SUBSYSTEM_WINDOWS;

namespace {

LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    std::string title;
    if (argc > 1) {
        title = argv[1];
    } else {
        char path[MAX_PATH] = {};
        GetModuleFileNameA(HMODULE(), path, sizeof path);
        const char* slash = std::strrchr(path, '\\');
        title = slash ? slash + 1 : path;
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = Procedure;
    wc.lpszClassName = "QwLinkedApp";
    if (!RegisterClassA(&wc)) return 1;
    HWND hwnd = CreateWindowExA(0, "QwLinkedApp", title.c_str(), WS_OVERLAPPEDWINDOW, 100, 100, 300,
                                200, HWND(), HMENU(), HINSTANCE(), nullptr);
    if (!hwnd) return 1;
    ShowWindow(hwnd, SW_SHOW);
    MSG msg;
    while (GetMessageA(&msg, HWND(), 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
