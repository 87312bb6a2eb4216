// Loading the drawing library, and the entry points that call into it.
#include "gdi/DrawingEntries.h"

#include <dlfcn.h>
#include <errhandlingapi.h>
#include <winerror.h>

#include <atomic>
#include <string>

#include "gdi/Png.h"
#include "gdi/TextCheck.h"

namespace qw::gdi {
namespace {

constexpr char kDrawingLibrary[] = "libqwgdidraw.so";

std::atomic<bool> loaded{false};

// This library's own path.
std::string SelfPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Drawing), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return info.dli_fname;
}

const DrawingCalls* Load() {
    // Beside this library; it is linked against this library, so it binds to this copy.
    std::string self = SelfPath();
    size_t slash = self.rfind('/');
    std::string path =
        slash == std::string::npos ? kDrawingLibrary : self.substr(0, slash + 1) + kDrawingLibrary;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    auto table = reinterpret_cast<QW_GDI_DRAWING_TABLE_PROC>(dlsym(library, QW_GDI_DRAWING_TABLE));
    const DrawingCalls* calls = table ? table() : nullptr;
    loaded = calls != nullptr;
    return calls;  // kept loaded for the rest of the process
}

}  // namespace

const DrawingCalls* Drawing() {
    static const DrawingCalls* calls = Load();
    if (calls == nullptr) SetLastError(ERROR_MOD_NOT_FOUND);
    return calls;
}

bool DrawingLoaded() {
    return loaded;
}

#define QW_DRAWING_HELPER(result, name, parameters, arguments, missing) \
    result name parameters {                                            \
        const DrawingCalls* calls = Drawing();                          \
        return calls ? calls->name arguments : missing;                 \
    }
QW_GDI_DRAWING_HELPERS(QW_DRAWING_HELPER)
#undef QW_DRAWING_HELPER

}  // namespace qw::gdi

#define QW_DRAWING_CALL(result, name, parameters, arguments, missing) \
    result WINAPI name parameters {                                   \
        const qw::gdi::DrawingCalls* calls = qw::gdi::Drawing();      \
        return calls ? calls->name arguments : missing;               \
    }
QW_GDI_DRAWING_CALLS(QW_DRAWING_CALL)
#undef QW_DRAWING_CALL
