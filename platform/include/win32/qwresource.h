// A module's compiled resources. On Windows they lie in the module's file; here each
// module's .rc script is compiled into the .res format at build time and the bytes are
// embedded in the module by a generated source (cmake/Resources.cmake), which holds one
//
//     const qw::resources::ModuleResources registration{bytes, size};
//
// so that FindResourceA, LoadStringA, LoadIconA ... find them by the module's handle (the
// bytes lie in the module's memory). A module has at most one.
#pragma once

#include <cstddef>

#include "wintypes.h"

namespace qw::resources {

class __attribute__((visibility("default"))) ModuleResources {
public:
    ModuleResources(const char* res, size_t size);
    ~ModuleResources();  // the module's shared icons and cursors go with it
    ModuleResources(const ModuleResources&) = delete;
    ModuleResources& operator=(const ModuleResources&) = delete;

private:
    const char* res_;
};

}  // namespace qw::resources
