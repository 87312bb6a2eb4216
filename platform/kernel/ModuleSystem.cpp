// The registry of system modules that the platform library carries built in.
#include <memory>

#include "kernel/CodePage.h"
#include "kernel/ModuleEntry.h"

namespace qw::modules {
namespace {

struct Registry {
    std::mutex lock;
    // Entries are never removed: loaded modules point at them.
    std::vector<std::unique_ptr<detail::SystemModule>> modules;
};

Registry& registry() {
    static Registry* r = new Registry;  // registrations run from static initialisers
    return *r;
}

}  // namespace

void RegisterSystemModule(const std::string& fileName, std::vector<SystemExport> exports,
                          bool (*present)()) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    for (auto& m : r.modules) {
        if (codepage::EqualNoCaseAnsi(m->fileName, fileName)) {
            m->exports = std::move(exports);
            m->present = present;
            return;
        }
    }
    r.modules.push_back(std::make_unique<detail::SystemModule>(
        detail::SystemModule{fileName, std::move(exports), present}));
}

namespace detail {

const SystemModule* FindSystemModule(std::string_view fileName) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    for (auto& m : r.modules)
        if (codepage::EqualNoCaseAnsi(m->fileName, fileName)) return m.get();
    return nullptr;
}

}  // namespace detail
}  // namespace qw::modules
