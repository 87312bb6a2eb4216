// What changed on the screen, for the live view: a sequence that grows with every
// change, the rectangles of the recent ones, and the points where anything may have
// changed (a window made, moved, restacked, shown or gone; a tray icon; the clock).
// A viewer asks what changed since the sequence it last saw and composes only then.
#pragma once

#include <windef.h>

#include <cstdint>
#include <deque>
#include <vector>

namespace qw::desktop::server {

class Damage {
public:
    // The most rectangles kept; a viewer further behind is told that anything may have changed.
    static constexpr size_t kKept = 256;

    void Add(const RECT& screen);  // that rectangle of the screen changed
    void AddWhole();               // anything may have

    // Whole-screen changes seen from outside: the window table's change count and the
    // clock's minute, compared with the last ones seen.
    void Observe(uint64_t windowChanges, int64_t minute);

    // The sequence to ask with next; the rectangles changed since `since` into *rects,
    // or *whole when anything may have (always for since 0 or one too old).
    uint64_t Since(uint64_t since, bool* whole, std::vector<RECT>* rects) const;

private:
    struct Change {
        uint64_t sequence;
        RECT rect;
    };
    uint64_t sequence_ = 1;
    uint64_t wholeAt_ = 1;  // the latest change of anything
    uint64_t dropped_ = 0;  // the latest change no longer kept
    std::deque<Change> recent_;
    uint64_t windowChanges_ = 0;
    int64_t minute_ = -1;
};

}  // namespace qw::desktop::server
