#include "user/WindowSurface.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <winuser.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "desktop/client/ThreadQueue.h"

namespace qw::user {
namespace {

struct Surface {
    int fd = -1;
    void* map = nullptr;
    size_t bytes = 0;
    int width = 0;
    int height = 0;

    void Release() {
        if (map) munmap(map, bytes);
        if (fd >= 0) close(fd);
        *this = Surface{};
    }
    // A new surface of w x h, keeping what the old one showed where both overlap.
    bool Make(int w, int h) {
        Surface made;
        size_t size = size_t(w) * size_t(h) * 4;
        made.fd = memfd_create("qw-window-surface", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (made.fd < 0) return false;
        // desktopd reads it as it is: sealed, so that it can never shrink under the reader.
        if (ftruncate(made.fd, static_cast<off_t>(size)) != 0 ||
            fcntl(made.fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
            made.Release();
            return false;
        }
        made.map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, made.fd, 0);
        if (made.map == MAP_FAILED) {
            made.map = nullptr;
            made.Release();
            return false;
        }
        made.bytes = size, made.width = w, made.height = h;
        if (map != nullptr) {
            int rows = std::min(h, height), cols = std::min(w, width);
            for (int y = 0; y < rows; ++y)
                std::memcpy(static_cast<uint32_t*>(made.map) + size_t(y) * w,
                            static_cast<const uint32_t*>(map) + size_t(y) * width,
                            size_t(cols) * 4);
        }
        Release();
        *this = made;
        return true;
    }
};

std::mutex lock;
std::map<uint32_t, Surface> surfaces;  // top-level window -> its surface

// Surfaces of windows that are gone are dropped whenever one is asked for.
void DropGone() {
    for (auto it = surfaces.begin(); it != surfaces.end();) {
        if (IsWindow(HWND(it->first))) {
            ++it;
        } else {
            it->second.Release();
            it = surfaces.erase(it);
        }
    }
}

}  // namespace

bool SurfaceFor(HWND top, gdi::PixelBuffer* pixels) {
    RECT r;
    if (!IsWindowVisible(top) || !GetWindowRect(top, &r)) return false;
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return false;
    std::lock_guard guard(lock);
    DropGone();
    Surface& s = surfaces[top.value];
    if (s.width != w || s.height != h) {
        if (!s.Make(w, h)) {
            surfaces.erase(top.value);
            return false;
        }
        // The desktop shows the window from this surface from now on.
        qw::desktop::proto::ShareSurfaceRequest share{top, uint32_t(w), uint32_t(h)};
        qw::desktop::proto::ShareSurfaceReply shared;
        qw::desktop::ThreadQueue::Current().CallPassing(s.fd, share, &shared);
    }
    *pixels = gdi::PixelBuffer{static_cast<uint8_t*>(s.map), s.width, s.height, s.width * 4};
    return true;
}

bool ReadSurfacePixel(HWND top, int x, int y, uint32_t* pixel) {
    std::lock_guard guard(lock);
    auto it = surfaces.find(top.value);
    if (it == surfaces.end()) return false;
    const Surface& s = it->second;
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return false;
    *pixel = static_cast<const uint32_t*>(s.map)[size_t(y) * s.width + x] & 0x00FFFFFF;
    return true;
}

}  // namespace qw::user
