#include "desktop/client/BoxPresenter.h"

#include <dlfcn.h>

#include <atomic>
#include <filesystem>
#include <mutex>

namespace qw::desktop {
namespace {

std::atomic<BoxPresenter> presenter{nullptr};
std::once_flag loaded;

void LoadUserLayer() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&FindBoxPresenter), &info) == 0 || info.dli_fname == nullptr)
        return;
    std::filesystem::path path =
        std::filesystem::path(info.dli_fname).parent_path() / "libqwuser.so";
    // Kept loaded for the process's life: its classes and presenter stay registered.
    dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
}

}  // namespace

void RegisterBoxPresenter(BoxPresenter p) {
    presenter = p;
}

BoxPresenter FindBoxPresenter() {
    if (presenter.load() == nullptr) std::call_once(loaded, LoadUserLayer);
    return presenter.load();
}

}  // namespace qw::desktop
