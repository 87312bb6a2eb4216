// The server's side of the shared window table: a memfd mapped read-write here
// and handed to clients as a read-only descriptor.
#pragma once

#include "desktop/protocol/SharedWindowTable.h"
#include "desktop/server/ServerWindow.h"

namespace qw::desktop::server {

class SharedWindows {
public:
    SharedWindows();  // throws std::runtime_error when the memory cannot be made
    ~SharedWindows();
    SharedWindows(const SharedWindows&) = delete;
    SharedWindows& operator=(const SharedWindows&) = delete;

    // The read-only descriptor that every client receives.
    int ReadOnlyFd() const { return readOnlyFd_; }
    bool SlotFree(uint32_t slot) const;

    // A new window: its shared fields, and then its handle, which makes it live.
    void Publish(const ServerWindow& window);
    // A live window's shared fields changed.
    void Update(const ServerWindow& window);
    void Clear(uint32_t hwnd);
    void SetForeground(uint32_t hwnd);
    // How many times the table changed: what shows of the windows may have (the live view).
    uint64_t Changes() const { return changes_; }

private:
    SharedWindowSlot& Slot(uint32_t hwnd) { return table_->slots[SlotOf(hwnd)]; }
    SharedWindowTable* table_ = nullptr;
    int fd_ = -1;
    int readOnlyFd_ = -1;
    uint64_t changes_ = 0;
};

}  // namespace qw::desktop::server
