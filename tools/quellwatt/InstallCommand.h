// The work of `quellwatt install`, for the verbs that install on the way (logon).
#pragma once

#include <wintypes.h>

#include <functional>
#include <string>

#include "AQWInstall.h"

namespace qw::cli {

inline constexpr const char* kInstallPath = AQW_INSTALL_FOLDER;

struct Installed {
    int copied;  // files that were new or changed
    USHORT scheme;
    bool schemeCreated;
};

// Puts the product into the current machine (see InstallCommand.cpp); each step is
// told to `progress` as a line. Failure when the user may not install or a step fails.
Installed InstallProduct(bool repair, const std::function<void(const std::string&)>& progress);

// The machine has the product: the resident manager in the installation folder and
// the product key.
bool HasProduct();

}  // namespace qw::cli
