/*
 * Keeps a mutex-guarded list of callbacks, built on first use so that static initialisers can add
 * to it in any order.
 */
#include "desktop/client/SystemClasses.h"

#include <mutex>
#include <vector>

namespace qw::desktop {
namespace {

std::mutex lock;
std::vector<SystemClassRegistrar>& Registrars() {
    static std::vector<SystemClassRegistrar> registrars;
    return registrars;
}

}  // namespace

void RegisterSystemClasses(SystemClassRegistrar registrar) {
    std::lock_guard guard(lock);
    Registrars().push_back(registrar);
}

bool RegisterMissingSystemClasses() {
    std::vector<SystemClassRegistrar> copy;
    {
        std::lock_guard guard(lock);
        // The registrars run from a copy, unlocked, so one that calls RegisterSystemClasses itself
        // cannot deadlock.
        copy = Registrars();
    }
    for (SystemClassRegistrar r : copy) r();
    return !copy.empty();
}

}  // namespace qw::desktop
