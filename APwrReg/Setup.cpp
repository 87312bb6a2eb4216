#include "Setup.h"

#include <winerror.h>

#include <ctime>
#include <string>

#include "CallResult.h"
#include "FactoryState.h"
#include "RegistryIo.h"
#include "SettingsStore.h"
#include "StoreLayout.h"
#include "registry/Registry.h"

namespace apwrreg {
namespace {

using qw::registry::ScopedTransaction;

std::string Today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[16];
    std::strftime(date, sizeof date, "%Y%m%d", &local);
    return date;
}

bool HasValue(HKEY key, const char* name) {
    return RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

LONG TextIfMissing(HKEY key, const char* name, const std::string& text, bool replace) {
    if (!replace && HasValue(key, name)) return ERROR_SUCCESS;
    return WriteText(key, name, text);
}

LONG BinaryIfMissing(HKEY key, const char* name, const void* data, DWORD size, bool replace) {
    if (!replace && HasValue(key, name)) return ERROR_SUCCESS;
    return WriteBinary(key, name, data, size);
}

LONG DwordIfMissing(HKEY key, const char* name, DWORD value, bool replace) {
    if (!replace && HasValue(key, name)) return ERROR_SUCCESS;
    return WriteDword(key, name, value);
}

LONG Install(LPCSTR installPath, bool repair) {
    if (installPath == nullptr || *installPath == '\0') return ERROR_INVALID_PARAMETER;
    std::string folder = installPath;
    if (folder.size() >= layout::kInstallPathSize) return ERROR_FILENAME_EXCED_RANGE;
    ScopedTransaction scope(ScopedTransaction::kWrite);
    if (LONG rc = scope.Status()) return rc;
    Key product, list, user;
    if (LONG rc = product.Create(HKEY_LOCAL_MACHINE, layout::kProductKey)) return rc;
    if (LONG rc = list.Create(HKEY_LOCAL_MACHINE, layout::kProfileListKey)) return rc;
    if (LONG rc = user.Create(HKEY_CURRENT_USER, layout::kUserKey)) return rc;
    bool fresh = !HasValue(product, layout::kCurrentVersion) || repair;

    if (LONG rc = WriteText(product, layout::kCurrentVersion, factory::kVersion)) return rc;
    if (LONG rc = TextIfMissing(product, layout::kInstallDate, Today(), false)) return rc;
    if (LONG rc = TextIfMissing(product, layout::kInstallPath, folder, repair)) return rc;
    std::string icon = folder + "\\AQWMain.exe";
    if (LONG rc = TextIfMissing(product, layout::kAddinIconPath, icon, repair)) return rc;
    AQW_DEFAULT_INFO defaults = factory::DefaultInfo();
    if (LONG rc =
            BinaryIfMissing(product, layout::kDefaultInfo, &defaults, sizeof defaults, repair))
        return rc;
    PERF_RATE rate = factory::PerfRate();
    if (LONG rc = BinaryIfMissing(product, layout::kPerfRate, &rate, sizeof rate, repair))
        return rc;
    if (LONG rc = DwordIfMissing(user, layout::kUserStatus, factory::kUserStatus, repair))
        return rc;
    if (LONG rc = DwordIfMissing(user, layout::kVPMInstalled, factory::kVPMInstalled, repair))
        return rc;
    if (fresh)
        if (LONG rc = ApplySettings(factory::AllSettings(folder, defaults))) return rc;
    return scope.Commit();
}

}  // namespace
}  // namespace apwrreg

int InstallAPwrStore(LPCSTR pszInstallPath, int bRepair) {
    return apwrreg::Result([&] { return apwrreg::Install(pszInstallPath, bRepair != 0); });
}
