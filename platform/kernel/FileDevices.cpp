#include "kernel/FileDevices.h"

#include <winerror.h>

#include <mutex>
#include <vector>

#include "kernel/CodePage.h"

namespace qw::devices {
namespace {

struct Device {
    std::string folded;
    bool prefix;
    Opener opener;
};

struct Table {
    std::mutex lock;
    std::vector<Device> devices;
};

Table& table() {
    static Table* t = new Table;
    return *t;
}

}  // namespace

void Register(const std::string& name, Opener opener, bool prefix) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    t.devices.push_back({codepage::FoldAnsi(name), prefix, std::move(opener)});
}

std::shared_ptr<FileObject> Open(const OpenRequest& request, DWORD* error) {
    std::string folded = codepage::FoldAnsi(request.name);
    Opener opener;
    {
        Table& t = table();
        std::lock_guard guard(t.lock);
        for (const Device& d : t.devices) {
            if (d.prefix ? folded.compare(0, d.folded.size(), d.folded) == 0 : folded == d.folded) {
                opener = d.opener;
                break;
            }
        }
    }
    if (!opener) {
        *error = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    return opener(request, error);
}

}  // namespace qw::devices
