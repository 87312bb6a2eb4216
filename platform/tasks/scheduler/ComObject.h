// The reference counting every object of the scheduler shares, and the count of its
// live objects, so that a test can see every object released.
#pragma once

#include <unknwn.h>

#include <atomic>

namespace qw::tasks::scheduler {

// Objects of the scheduler that exist now (schedulers, work items, enumerators,
// triggers, class objects handed out). The library's one export besides its class.
__attribute__((visibility("default"))) long LiveObjects();

namespace detail {
void CountObject(int delta);
}

// Base of the objects: AddRef/Release on one count; the object deletes itself at zero.
class RefCounted {
public:
    RefCounted() { detail::CountObject(1); }
    virtual ~RefCounted() { detail::CountObject(-1); }
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    ULONG AddReference() { return ++count_; }
    ULONG ReleaseReference() {
        ULONG left = --count_;
        if (left == 0) delete this;
        return left;
    }

private:
    std::atomic<ULONG> count_{1};
};

}  // namespace qw::tasks::scheduler
