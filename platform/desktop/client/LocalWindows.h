// What a process keeps of its own windows and classes: window procedures, the
// class records, window longs and extra bytes. Window procedures live in the
// owning process; the server keeps only what other processes may ask about.
#pragma once

#include <winuser.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "desktop/protocol/Text.h"
#include "desktop/protocol/WindowFields.h"

namespace qw::desktop {

struct WindowClass {
    std::string name;  // as registered
    std::string key;   // folded, for lookup
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int wndExtra = 0;
    HBRUSH background;  // hbrBackground, which DefWindowProc erases with
    HINSTANCE instance;
    std::vector<BYTE> classExtra;
    int windows = 0;  // windows of the class alive in this process
};

struct LocalWindow {
    HWND hwnd;
    // This process's copies of the desktop's attributes (the `local` ones of
    // protocol/WindowFields.h): tid is set once, title is read and written under
    // LocalWindows::Lock().
#define QW_LOCAL_FIELD(type, name, listedAs, shared, listed, local) QW_WHEN_##local(type name{};)
    QW_WINDOW_FIELDS(QW_LOCAL_FIELD)
#undef QW_LOCAL_FIELD
    std::shared_ptr<WindowClass> cls;
    // The fields below are read and written under LocalWindows::Lock().
    WNDPROC proc = nullptr;
    LONG_PTR userData = 0;
    LONG_PTR id = 0;
    HINSTANCE instance;
    std::vector<BYTE> extra;
    bool destroying = false;
    // What waits to be painted, in client coordinates (UpdateRegions.h).
    RECT update{};
    bool updateErase = false;
};

class LocalWindows {
public:
    static std::mutex& Lock();

    static std::shared_ptr<LocalWindow> Find(HWND hwnd);
    static void Add(const std::shared_ptr<LocalWindow>& window);
    static void Remove(HWND hwnd);
    static std::vector<HWND> OfThread(uint32_t tid);

    // Classes: application classes are per module (hInstance), CS_GLOBALCLASS ones
    // are found from every module of the process.
    static std::shared_ptr<WindowClass> FindClass(const std::string& key, HINSTANCE instance);
    static bool AddClass(const std::shared_ptr<WindowClass>& cls);  // false: exists
    // False with the Windows error when the class is missing or still has windows.
    static bool RemoveClass(const std::string& key, HINSTANCE instance, DWORD* error);
};

}  // namespace qw::desktop
