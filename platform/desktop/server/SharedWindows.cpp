#include "desktop/server/SharedWindows.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace qw::desktop::server {

SharedWindows::SharedWindows() {
    fd_ = memfd_create("qw-desktop-windows", MFD_CLOEXEC);
    if (fd_ < 0 || ftruncate(fd_, sizeof(SharedWindowTable)) != 0)
        throw std::runtime_error(std::string("shared window table: ") + std::strerror(errno));
    void* p = mmap(nullptr, sizeof(SharedWindowTable), PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (p == MAP_FAILED)
        throw std::runtime_error(std::string("shared window table: ") + std::strerror(errno));
    table_ = static_cast<SharedWindowTable*>(p);
    table_->slotCount = kWindowSlots;
    table_->magic.store(kTableMagic, std::memory_order_release);
    // A second open of the memfd, read-only, so that no client can write the table.
    std::string self = "/proc/self/fd/" + std::to_string(fd_);
    readOnlyFd_ = open(self.c_str(), O_RDONLY | O_CLOEXEC);
    if (readOnlyFd_ < 0)
        throw std::runtime_error(std::string("shared window table: ") + std::strerror(errno));
}

SharedWindows::~SharedWindows() {
    if (table_ != nullptr) munmap(table_, sizeof(SharedWindowTable));
    if (fd_ >= 0) close(fd_);
    if (readOnlyFd_ >= 0) close(readOnlyFd_);
}

bool SharedWindows::SlotFree(uint32_t slot) const {
    return table_->slots[slot & 0xFFFF].hwnd.load(std::memory_order_relaxed) == 0;
}

void SharedWindows::Publish(const ServerWindow& w) {
    SharedWindowSlot& s = Slot(w.hwnd);
#define QW_PUBLISH(type, name, listedAs, shared, listed, local) \
    QW_WHEN_##shared(s.name.Store(w.name, std::memory_order_relaxed);)
    QW_WINDOW_FIELDS(QW_PUBLISH)
#undef QW_PUBLISH
    s.hwnd.store(w.hwnd, std::memory_order_release);
    ++changes_;
}

void SharedWindows::Update(const ServerWindow& w) {
    SharedWindowSlot& s = Slot(w.hwnd);
    // The server is the only writer: odd while the fields change, even again after.
    uint32_t version = s.version.load(std::memory_order_relaxed);
    s.version.store(version + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
#define QW_UPDATE(type, name, listedAs, shared, listed, local) \
    QW_WHEN_##shared(s.name.Store(w.name, std::memory_order_relaxed);)
    QW_WINDOW_FIELDS(QW_UPDATE)
#undef QW_UPDATE
    s.version.store(version + 2, std::memory_order_release);
    ++changes_;
}

void SharedWindows::SetForeground(uint32_t hwnd) {
    table_->foreground.store(hwnd, std::memory_order_release);
    ++changes_;
}

void SharedWindows::Clear(uint32_t hwnd) {
    Slot(hwnd).hwnd.store(0, std::memory_order_release);
    ++changes_;
}

}  // namespace qw::desktop::server
