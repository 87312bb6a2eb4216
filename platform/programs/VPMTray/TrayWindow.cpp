// The maker's profile-manager program, as far as the power utility meets it: a
// tray window of class "VPMTray Class" titled "VPMTray" that takes notices. A notice
// is WM_USER + 1 with a section handle of the sender in wParam and the sender's
// process identifier in lParam; the program copies the handle into its own process,
// reads the block and records it in events.log and on standard output:
//
//     notice code=3 size=140 progid=AQWAddin.VPMCtrl profile=5
//     notice failed=duplicate error=6
//
// It answers 1 when it read the block, 0 otherwise, and ends when its window closes.
// Once its window exists it creates the add-in AQWAddin.VPMCtrl, as the maker's program
// does, and tells it that it arrived (NotifyExistence 1), and that it left (0) when its
// window has closed; both are recorded too:
//
//     addin existence=1 result=0 error=0x00000000
//     addin failed=0x800401F3
#include "TrayWindow.h"

#include <errhandlingapi.h>
#include <handleapi.h>
#include <memoryapi.h>
#include <processthreadsapi.h>
#include <qwsubsystem.h>
#include <winuser.h>

#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>

#include "Addin.h"
#include "kernel/EventsLog.h"

namespace {

constexpr UINT kNotice = WM_USER + 1;
constexpr size_t kProgIdOffset = 8;
constexpr size_t kProgIdChars = 64;
constexpr size_t kNumberOffset = 136;
constexpr uint32_t kNumberedSize = 140;

void Report(const qw::events::Line& line) {
    qw::events::Record(line);
    std::cout << line.Text() << std::endl;
}

LRESULT Failed(const char* step) {
    Report(qw::events::Line("notice").Add("failed", step).Add("error", GetLastError()));
    return 0;
}

std::string Ascii(const unsigned char* text) {
    std::string out;
    for (size_t i = 0; i < kProgIdChars; ++i) {
        char16_t c;
        std::memcpy(&c, text + 2 * i, sizeof c);
        if (c == 0) break;
        out += c < 0x80 && c > 0x20 ? static_cast<char>(c) : '?';
    }
    return out;
}

LRESULT ReadNotice(WPARAM wParam, LPARAM lParam) {
    HANDLE sender = OpenProcess(PROCESS_DUP_HANDLE, FALSE, static_cast<DWORD>(lParam));
    if (!sender) return Failed("open");
    HANDLE section;
    BOOL copied = DuplicateHandle(sender, HANDLE(static_cast<uint32_t>(wParam)),
                                  GetCurrentProcess(), &section, 0, FALSE, DUPLICATE_SAME_ACCESS);
    CloseHandle(sender);
    if (!copied) return Failed("duplicate");
    const auto* block =
        static_cast<const unsigned char*>(MapViewOfFile(section, FILE_MAP_READ, 0, 0, 0));
    if (!block) {
        LRESULT r = Failed("map");
        CloseHandle(section);
        return r;
    }
    uint32_t code, size;
    std::memcpy(&code, block, sizeof code);
    std::memcpy(&size, block + 4, sizeof size);
    qw::events::Line line("notice");
    line.Add("code", code).Add("size", size).Add("progid", Ascii(block + kProgIdOffset));
    if (size >= kNumberedSize) {
        uint16_t number;
        std::memcpy(&number, block + kNumberOffset, sizeof number);
        line.Add("profile", number);
    }
    UnmapViewOfFile(block);
    CloseHandle(section);
    Report(line);
    return 1;
}

LRESULT CALLBACK TrayProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case kNotice:
            return ReadNotice(wParam, lParam);
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

void Existence(AddinLink& addin, LONG existence) {
    if (!addin.Ctrl()) return;
    LONG result = 0;
    addin.Ctrl()->NotifyExistence(addin.Key(), existence, &result);
    Report(qw::events::Line("addin")
               .Add("existence", existence)
               .Add("result", result)
               .Add("error", Hex(static_cast<unsigned long>(addin.LastError()))));
}

}  // namespace

int RunTray(const std::u16string& key) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = TrayProc;
    wc.lpszClassName = "VPMTray Class";
    if (!RegisterClassA(&wc)) return 1;
    HWND hwnd = CreateWindowExA(0, "VPMTray Class", "VPMTray", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0,
                                HWND(), HMENU(), HINSTANCE(), nullptr);
    if (!hwnd) return 1;
    AddinLink addin(key);
    if (!addin.Ctrl())
        Report(qw::events::Line("addin").Add(
            "failed", Hex(static_cast<unsigned long>(addin.CreateResult()))));
    Existence(addin, 1);
    MSG msg;
    while (GetMessageA(&msg, HWND(), 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    Existence(addin, 0);
    return 0;
}
