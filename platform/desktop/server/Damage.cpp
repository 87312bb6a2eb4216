#include "desktop/server/Damage.h"

#include <algorithm>

#include "desktop/protocol/NonClient.h"

namespace qw::desktop::server {

void Damage::Add(const RECT& screen) {
    RECT r{std::max<LONG>(screen.left, 0), std::max<LONG>(screen.top, 0),
           std::min<LONG>(screen.right, kScreenWidth),
           std::min<LONG>(screen.bottom, kScreenHeight)};
    if (r.right <= r.left || r.bottom <= r.top) return;
    recent_.push_back(Change{++sequence_, r});
    if (recent_.size() > kKept) {
        dropped_ = recent_.front().sequence;
        recent_.pop_front();
    }
}

void Damage::AddWhole() {
    wholeAt_ = ++sequence_;
    recent_.clear();
}

void Damage::Observe(uint64_t windowChanges, int64_t minute) {
    if (windowChanges != windowChanges_ || minute != minute_) AddWhole();
    windowChanges_ = windowChanges;
    minute_ = minute;
}

uint64_t Damage::Since(uint64_t since, bool* whole, std::vector<RECT>* rects) const {
    rects->clear();
    *whole = since == 0 || since > sequence_ || since < wholeAt_ || since < dropped_;
    if (*whole) return sequence_;
    for (const Change& c : recent_)
        if (c.sequence > since) rects->push_back(c.rect);
    return sequence_;
}

}  // namespace qw::desktop::server
