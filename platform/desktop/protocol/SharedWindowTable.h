// The window table that desktopd shares read-only with every client, as Windows
// maps its window-manager handle table into each GUI process: IsWindow,
// GetWindowThreadProcessId, GetParent, the styles and the check before a post
// read it without asking the server.
//
// A handle's low 16 bits name its slot; the high bits grow with every window
// made, so a handle is never reused while the server runs and a stale one
// finds its slot empty or holding another handle.
#pragma once

#include <wintypes.h>

#include <atomic>
#include <cstdint>

namespace qw::desktop {

constexpr uint32_t kWindowSlots = 0x10000;
constexpr uint32_t kTableMagic = 0x51574454;  // "QWDT"

inline uint32_t SlotOf(uint32_t hwnd) {
    return hwnd & 0xFFFF;
}

enum SlotFlags : uint32_t {
    kSlotMessageOnly = 1,
};

struct SharedWindowSlot {
    std::atomic<uint32_t> hwnd;  // 0 while free; stored last when a window is made
    std::atomic<uint32_t> pid;
    std::atomic<uint32_t> tid;
    std::atomic<uint32_t> parent;  // the parent of a child window
    std::atomic<uint32_t> owner;   // the owner of a top-level window
    std::atomic<uint32_t> style;
    std::atomic<uint32_t> exStyle;
    std::atomic<uint32_t> flags;
};
static_assert(std::atomic<uint32_t>::is_always_lock_free);

struct SharedWindowTable {
    std::atomic<uint32_t> magic;
    uint32_t slotCount;
    std::atomic<uint32_t> foreground;  // the foreground window, 0 for none
    uint32_t reserved;
    SharedWindowSlot slots[kWindowSlots];
};

struct WindowFacts {
    uint32_t pid = 0;
    uint32_t tid = 0;
    uint32_t parent = 0;
    uint32_t owner = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    uint32_t flags = 0;
};

// The facts of a live window; false when the handle names none.
inline bool ReadWindow(const SharedWindowTable* table, uint32_t hwnd, WindowFacts* facts) {
    if (table == nullptr || hwnd == 0) return false;
    const SharedWindowSlot& s = table->slots[SlotOf(hwnd)];
    if (s.hwnd.load(std::memory_order_acquire) != hwnd) return false;
    facts->pid = s.pid.load(std::memory_order_relaxed);
    facts->tid = s.tid.load(std::memory_order_relaxed);
    facts->parent = s.parent.load(std::memory_order_relaxed);
    facts->owner = s.owner.load(std::memory_order_relaxed);
    facts->style = s.style.load(std::memory_order_relaxed);
    facts->exStyle = s.exStyle.load(std::memory_order_relaxed);
    facts->flags = s.flags.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    return s.hwnd.load(std::memory_order_relaxed) == hwnd;
}

}  // namespace qw::desktop
