#include "kernel/SystemPrograms.h"

#include <dlfcn.h>

#include <mutex>
#include <vector>

#include "kernel/CodePage.h"

namespace qw::programs {
namespace fs = std::filesystem;

namespace {

struct Registry {
    std::mutex lock;
    std::vector<std::string> names;
};

Registry& registry() {
    static Registry* r = new Registry;  // filled from static initialisers of any order
    return *r;
}

}  // namespace

void RegisterSystemProgram(const std::string& fileName) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    for (const std::string& name : r.names)
        if (codepage::EqualNoCaseAnsi(name, fileName)) return;
    r.names.push_back(fileName);
}

fs::path SystemProgramFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&SystemProgramFolder), &info) == 0 ||
        info.dli_fname == nullptr)
        return {};
    std::error_code ec;
    return fs::absolute(info.dli_fname, ec).parent_path().parent_path() / "bin";
}

std::optional<SystemProgram> FindSystemProgram(std::string_view fileName) {
    std::string name;
    {
        Registry& r = registry();
        std::lock_guard guard(r.lock);
        for (const std::string& n : r.names)
            if (codepage::EqualNoCaseAnsi(n, fileName)) name = n;
    }
    if (name.empty()) return std::nullopt;
    std::error_code ec;
    fs::path folder = SystemProgramFolder();
    std::string wanted = codepage::AnsiToUtf8(name);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (codepage::EqualNoCaseUtf8(it->path().filename().string(), wanted) &&
            fs::is_regular_file(it->path(), ec))
            return SystemProgram{name, it->path()};
    return std::nullopt;
}

}  // namespace qw::programs
