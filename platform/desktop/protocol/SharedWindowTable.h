// The window table that desktopd shares read-only with every client, as Windows
// maps its window-manager handle table into each GUI process: IsWindow,
// GetWindowThreadProcessId, GetParent, the styles and the check before a post
// read it without asking the server. Its fields are the shared ones of
// WindowFields.h.
//
// A handle's low 16 bits name its slot; the high bits grow with every window
// made, so a handle is never reused while the server runs and a stale one
// finds its slot empty or holding another handle.
#pragma once

#include <wintypes.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>
#include <type_traits>

#include "desktop/protocol/WindowFields.h"

namespace qw::desktop {

constexpr uint32_t kWindowSlots = 0x10000;
constexpr uint32_t kTableMagic = 0x51574454;  // "QWDT"
// What every process maps: the memfd has this size at most, fixed for the run.
constexpr size_t kMaxTableBytes = 16u << 20;

inline uint32_t SlotOf(uint32_t hwnd) {
    return hwnd & 0xFFFF;
}

static_assert(std::atomic<uint32_t>::is_always_lock_free);

// One shared field: its value as 32-bit words, each read and written whole
// (a lock-free atomic works across processes; a wider one might not).
template <class T>
class SharedCell {
    static_assert(std::is_trivially_copyable_v<T> && std::is_default_constructible_v<T>);

public:
    static constexpr size_t kWords = (sizeof(T) + 3) / 4;

    void Store(const T& value, std::memory_order order) {
        uint32_t words[kWords] = {};
        std::memcpy(words, &value, sizeof(T));
        for (size_t i = 0; i < kWords; ++i) words_[i].store(words[i], order);
    }
    T Load(std::memory_order order) const {
        uint32_t words[kWords];
        for (size_t i = 0; i < kWords; ++i) words[i] = words_[i].load(order);
        T value;
        std::memcpy(&value, words, sizeof(T));
        return value;
    }

private:
    std::atomic<uint32_t> words_[kWords];
};

struct SharedWindowSlot {
    std::atomic<uint32_t> hwnd;  // 0 while free; stored last when a window is made
    // Odd while the server changes the fields in place, so that a reader can tell
    // a rectangle half written from one whole.
    std::atomic<uint32_t> version;
#define QW_SLOT_FIELD(type, name, listedAs, shared, listed, local) \
    QW_WHEN_##shared(SharedCell<type> name;)
    QW_WINDOW_FIELDS(QW_SLOT_FIELD)
#undef QW_SLOT_FIELD
};

// The slot is its words and nothing else, so that server and clients, which map
// the same memfd, agree on every offset.
#define QW_SLOT_WORDS(type, name, listedAs, shared, listed, local) \
    QW_WHEN_##shared(+SharedCell<type>::kWords)
constexpr size_t kSlotWords = 2 QW_WINDOW_FIELDS(QW_SLOT_WORDS);
#undef QW_SLOT_WORDS
static_assert(std::is_standard_layout_v<SharedWindowSlot>);
static_assert(sizeof(SharedWindowSlot) == kSlotWords * sizeof(uint32_t), "a slot has no padding");

struct SharedWindowTable {
    std::atomic<uint32_t> magic;
    uint32_t slotCount;
    std::atomic<uint32_t> foreground;  // the foreground window, 0 for none
    uint32_t reserved;
    SharedWindowSlot slots[kWindowSlots];
};
static_assert(std::is_standard_layout_v<SharedWindowTable>);
static_assert(sizeof(SharedWindowTable) == 16 + kWindowSlots * sizeof(SharedWindowSlot));
static_assert(sizeof(SharedWindowTable) <= kMaxTableBytes, "the table outgrows its memfd");

// What a reader learns of a live window: the shared fields.
struct WindowFacts {
#define QW_FACT(type, name, listedAs, shared, listed, local) QW_WHEN_##shared(type name{};)
    QW_WINDOW_FIELDS(QW_FACT)
#undef QW_FACT
};

// The facts of a live window; false when the handle names none. The handle is
// checked before and after the fields are read, so facts of a window that went
// meanwhile (its slot taken by another) are never returned; the slot's version
// is too, so fields read while the server changed them are read again.
inline bool ReadWindow(const SharedWindowTable* table, uint32_t hwnd, WindowFacts* facts) {
    if (table == nullptr || hwnd == 0) return false;
    const SharedWindowSlot& s = table->slots[SlotOf(hwnd)];
    // A change takes the server a few stores; a server gone in the middle of one
    // leaves the version odd for good, and the window is then none.
    for (int attempt = 0; attempt < (1 << 20); ++attempt) {
        if (s.hwnd.load(std::memory_order_acquire) != hwnd) return false;
        uint32_t before = s.version.load(std::memory_order_acquire);
        if (before & 1) {
            if (attempt > 64) std::this_thread::yield();
            continue;
        }
#define QW_READ(type, name, listedAs, shared, listed, local) \
    QW_WHEN_##shared(facts->name = s.name.Load(std::memory_order_relaxed);)
        QW_WINDOW_FIELDS(QW_READ)
#undef QW_READ
        std::atomic_thread_fence(std::memory_order_acquire);
        if (s.version.load(std::memory_order_relaxed) == before)
            return s.hwnd.load(std::memory_order_relaxed) == hwnd;
    }
    return false;
}

}  // namespace qw::desktop
