#include "user/WindowSurface.h"

#include <sys/mman.h>
#include <unistd.h>
#include <winuser.h>

#include <map>
#include <mutex>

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
    bool Make(int w, int h) {
        Release();
        size_t size = size_t(w) * size_t(h) * 4;
        fd = memfd_create("qw-window-surface", MFD_CLOEXEC);
        if (fd < 0) return false;
        if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
            Release();
            return false;
        }
        map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (map == MAP_FAILED) {
            map = nullptr;
            Release();
            return false;
        }
        bytes = size, width = w, height = h;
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
    if ((s.width != w || s.height != h) && !s.Make(w, h)) {
        surfaces.erase(top.value);
        return false;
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
