// The machine's hardware facts as desktopd publishes them, read-only, to every
// process that asks (MachineFactsShare): the power status, the battery queries and
// the hardware library read them without a round trip. The page holds the encoded
// HardwareFacts record under a sequence counter (odd while it is being written) and
// the identity of machine.ini as desktopd last read or wrote it, so a reader that
// finds the file changed from outside asks desktopd instead, which reads it again.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace qw::desktop {

constexpr uint32_t kFactsMagic = 0x51574846;  // "QWHF"
constexpr size_t kMaxFactsBytes = 16u << 10;

static_assert(std::atomic<uint32_t>::is_always_lock_free);

// What identifies one version of machine.ini (0 for every field: not known).
struct IniStamp {
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t mtimeSec = 0;
    int64_t mtimeNsec = 0;

    static IniStamp Of(const struct stat& st) {
        return {static_cast<uint64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
                static_cast<int64_t>(st.st_mtim.tv_sec), static_cast<int64_t>(st.st_mtim.tv_nsec)};
    }
    bool operator==(const IniStamp&) const = default;
};

struct SharedMachineFacts {
    std::atomic<uint32_t> magic;
    std::atomic<uint32_t> seq;   // even: settled; odd: a write is under way
    std::atomic<uint32_t> size;  // of the encoded record, in bytes
    std::atomic<uint32_t> stamp[sizeof(IniStamp) / 4];
    std::atomic<uint32_t> words[kMaxFactsBytes / 4];

    // The publisher's side: one writer at a time.
    void Store(const std::string& encoded, const IniStamp& ini) {
        const uint32_t s = seq.load(std::memory_order_relaxed);
        seq.store(s + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        StoreWords(stamp, &ini, sizeof ini);
        size.store(static_cast<uint32_t>(encoded.size()), std::memory_order_relaxed);
        StoreWords(words, encoded.data(), encoded.size());
        seq.store(s + 2, std::memory_order_release);
    }

    // A consistent copy of the encoded record and the stamp; false when the page
    // holds nothing yet or a writer kept it busy.
    bool Load(std::string* encoded, IniStamp* ini) const {
        if (magic.load(std::memory_order_acquire) != kFactsMagic) return false;
        for (int attempt = 0; attempt < 64; ++attempt) {
            const uint32_t before = seq.load(std::memory_order_acquire);
            if (before == 0) return false;
            if ((before & 1) != 0) continue;
            LoadWords(stamp, ini, sizeof *ini);
            const uint32_t n = size.load(std::memory_order_relaxed);
            if (n > kMaxFactsBytes) continue;
            encoded->resize(n);
            LoadWords(words, encoded->data(), n);
            std::atomic_thread_fence(std::memory_order_acquire);
            if (seq.load(std::memory_order_relaxed) == before) return true;
        }
        return false;
    }

private:
    static void StoreWords(std::atomic<uint32_t>* to, const void* from, size_t bytes) {
        const char* p = static_cast<const char*>(from);
        for (size_t i = 0; i < (bytes + 3) / 4; ++i) {
            uint32_t w = 0;
            std::memcpy(&w, p + i * 4, bytes - i * 4 < 4 ? bytes - i * 4 : 4);
            to[i].store(w, std::memory_order_relaxed);
        }
    }
    static void LoadWords(const std::atomic<uint32_t>* from, void* to, size_t bytes) {
        char* p = static_cast<char*>(to);
        for (size_t i = 0; i < (bytes + 3) / 4; ++i) {
            uint32_t w = from[i].load(std::memory_order_relaxed);
            std::memcpy(p + i * 4, &w, bytes - i * 4 < 4 ? bytes - i * 4 : 4);
        }
    }
};

}  // namespace qw::desktop
