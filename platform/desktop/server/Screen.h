// What the screen is made of, as the desktop keeps it: the surface each owner draws
// its top-level window into (a sealed memfd it handed over, mapped read-only here)
// and the windows' regions (SetWindowRgn). The pictures are composed from these
// only when somebody asks (Compositor.h).
#pragma once

#include <windef.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace qw::desktop::server {

// The largest surface side a window may hand over.
constexpr uint32_t kMaxSurfaceSide = 8192;
// The most rectangles a window's region may have (a round region has one per row or two).
constexpr size_t kMaxRegionRects = 16384;

class Screen {
public:
    struct Surface {
        const uint32_t* pixels = nullptr;  // 0xAARRGGBB, rows from the top, no padding
        int width = 0;
        int height = 0;
    };

    Screen() = default;
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Takes `fd` over: the window's surface from now on. False, with the reason in
    // *fault, when it is no sealed memfd of width x height pixels.
    bool Share(uint32_t hwnd, int fd, uint32_t width, uint32_t height, std::string* fault);
    const Surface* SurfaceOf(uint32_t hwnd) const;

    // The window's region in window coordinates; none is the whole window.
    void SetRegion(uint32_t hwnd, std::vector<RECT> rects) { regions_[hwnd] = std::move(rects); }
    void ClearRegion(uint32_t hwnd) { regions_.erase(hwnd); }
    const std::vector<RECT>* RegionOf(uint32_t hwnd) const;

    // Whether `screen` (a point in screen coordinates) is inside the window's region,
    // for a window at `windowRect`: what hit testing asks (true without a region).
    bool InRegion(uint32_t hwnd, const RECT& windowRect, POINT screen) const;

    void Forget(uint32_t hwnd);  // the window is gone

    // The memfd a screenshot for connection `client` is composed into and sent with,
    // of `bytes` at least, mapped for writing at *pixels; kept for the connection's next
    // screenshot, so that its pages are there already (sealed against shrinking: the
    // server writes it while the client holds it too). -1 when none can be made.
    int PictureBuffer(uint64_t client, size_t bytes, uint32_t** pixels);
    void ForgetClient(uint64_t client);  // the connection ended

private:
    struct Mapping {
        Surface surface;
        int fd = -1;
        size_t bytes = 0;
    };
    static void Release(Mapping& m);
    std::unordered_map<uint32_t, Mapping> surfaces_;
    std::unordered_map<uint32_t, std::vector<RECT>> regions_;
    std::unordered_map<uint64_t, Mapping> pictures_;  // per connection
};

}  // namespace qw::desktop::server
