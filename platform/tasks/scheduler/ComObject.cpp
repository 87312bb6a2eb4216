/*
 * Keeps the atomic count that RefCounted's constructor and destructor move up and down.
 */
#include "tasks/scheduler/ComObject.h"

namespace qw::tasks::scheduler {
namespace {
std::atomic<long> live{0};
}

long LiveObjects() {
    return live.load();
}

void detail::CountObject(int delta) {
    live += delta;
}

}  // namespace qw::tasks::scheduler
