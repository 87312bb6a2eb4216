#include "desktop/server/Screen.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qw::desktop::server {

Screen::~Screen() {
    for (auto& [hwnd, m] : surfaces_) Release(m);
    for (auto& [client, m] : pictures_) Release(m);
}

int Screen::PictureBuffer(uint64_t client, size_t bytes, uint32_t** pixels) {
    Mapping& m = pictures_[client];
    if (m.bytes != bytes) {
        Release(m);
        int fd = memfd_create("qw-screenshot", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        void* map = MAP_FAILED;
        if (fd >= 0 && ftruncate(fd, static_cast<off_t>(bytes)) == 0 &&
            fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) == 0)
            map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (map == MAP_FAILED) {
            if (fd >= 0) close(fd);
            pictures_.erase(client);
            return -1;
        }
        m.fd = fd;
        m.bytes = bytes;
        m.surface.pixels = static_cast<uint32_t*>(map);
    }
    *pixels = const_cast<uint32_t*>(m.surface.pixels);
    return m.fd;
}

void Screen::ForgetClient(uint64_t client) {
    auto it = pictures_.find(client);
    if (it == pictures_.end()) return;
    Release(it->second);
    pictures_.erase(it);
}

void Screen::Release(Mapping& m) {
    if (m.surface.pixels != nullptr) munmap(const_cast<uint32_t*>(m.surface.pixels), m.bytes);
    if (m.fd >= 0) close(m.fd);
    m = Mapping{};
}

bool Screen::Share(uint32_t hwnd, int fd, uint32_t width, uint32_t height, std::string* fault) {
    auto refuse = [&](const std::string& why) {
        close(fd);
        *fault = why;
        return false;
    };
    if (width == 0 || height == 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide)
        return refuse("a surface of " + std::to_string(width) + "x" + std::to_string(height));
    // Pixels that the owner could take away (by shrinking the memfd) would fault the
    // server as it reads them: only a surface sealed against shrinking is taken.
    int seals = fcntl(fd, F_GET_SEALS);
    if (seals < 0 || !(seals & F_SEAL_SHRINK))
        return refuse("a surface not sealed against shrinking");
    size_t bytes = size_t(width) * height * 4;
    struct stat st {};
    if (fstat(fd, &st) != 0 || size_t(st.st_size) < bytes)
        return refuse("a surface smaller than " + std::to_string(bytes) + " bytes");
    void* map = mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) return refuse("a surface that does not map");
    Mapping& m = surfaces_[hwnd];
    Release(m);
    m.fd = fd;
    m.bytes = bytes;
    m.surface = Surface{static_cast<const uint32_t*>(map), int(width), int(height)};
    return true;
}

const Screen::Surface* Screen::SurfaceOf(uint32_t hwnd) const {
    auto it = surfaces_.find(hwnd);
    return it == surfaces_.end() ? nullptr : &it->second.surface;
}

const std::vector<RECT>* Screen::RegionOf(uint32_t hwnd) const {
    auto it = regions_.find(hwnd);
    return it == regions_.end() ? nullptr : &it->second;
}

bool Screen::InRegion(uint32_t hwnd, const RECT& windowRect, POINT screen) const {
    const std::vector<RECT>* region = RegionOf(hwnd);
    if (region == nullptr) return true;
    LONG x = screen.x - windowRect.left, y = screen.y - windowRect.top;
    for (const RECT& r : *region)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

void Screen::Forget(uint32_t hwnd) {
    auto it = surfaces_.find(hwnd);
    if (it != surfaces_.end()) {
        Release(it->second);
        surfaces_.erase(it);
    }
    regions_.erase(hwnd);
}

}  // namespace qw::desktop::server
