// A program with one hidden top-level window of the class its argument names (the
// battery-meter host's "AQWBattMClass" for the hook's tests). Prints "ready" once the
// window exists and ends when the window is closed.
#include <qwsubsystem.h>
#include <winuser.h>

#include <cstdio>

QW_SUBSYSTEM_WINDOWS;

namespace {

LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ClassWindow.exe CLASS\n");
        return 2;
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.lpszClassName = argv[1];
    if (!RegisterClassA(&wc)) return 1;
    HWND hWnd = CreateWindowA(argv[1], "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (hWnd == nullptr) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
}
