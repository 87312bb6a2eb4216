#include "SettingsStore.h"

#include <winerror.h>

#include "Bookkeeping.h"
#include "Profiles.h"
#include "StoreLayout.h"
#include "StoreValues.h"
#include "registry/Registry.h"

namespace apwrreg {

using qw::registry::ScopedTransaction;

LONG CollectSettings(Settings* settings) {
    ScopedTransaction scope(ScopedTransaction::kRead);
    if (LONG rc = scope.Status()) return rc;
    Settings s;
    char version[layout::kVersionSize] = {};
    if (LONG rc = ReadTextValue(Scope::kMachine, layout::kCurrentVersion, version, sizeof version))
        return rc;
    s.version = version;
    if (LONG rc = ReadManagement(&s.management)) return rc;
    if (LONG rc = ReadBinaryValue(Scope::kMachine, layout::kAction, &s.action, sizeof s.action))
        return rc;
    if (LONG rc = ReadStoreOptions(&s.options)) return rc;
    std::vector<USHORT> ids;
    if (LONG rc = StoredProfileNumbers(&ids)) return rc;
    s.profiles.resize(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        if (LONG rc = ReadStoredProfile(ids[i], &s.profiles[i])) return rc;
    *settings = std::move(s);
    return ERROR_SUCCESS;
}

LONG ApplySettings(const Settings& settings) {
    if (settings.profiles.size() > AQW_MAX_PROFILES) return ERROR_INVALID_PARAMETER;
    ScopedTransaction scope(ScopedTransaction::kWrite);
    if (LONG rc = scope.Status()) return rc;
    ProfileManagement management = settings.management;
    ProfileManagement current;
    if (ReadManagement(&current) == ERROR_SUCCESS)
        management.Set(ProfileManagement::kScheme, current.Get(ProfileManagement::kScheme));
    std::vector<USHORT> ids;
    if (LONG rc = StoredProfileNumbers(&ids)) return rc;
    for (USHORT id : ids)
        if (LONG rc = DeleteStoredProfile(id)) return rc;
    for (const AQW_PROFILE& profile : settings.profiles)
        if (LONG rc = WriteStoredProfile(profile)) return rc;
    if (LONG rc = WriteManagement(management)) return rc;
    if (LONG rc = WriteBinaryValue(Scope::kMachine, layout::kAction, &settings.action,
                                   sizeof settings.action))
        return rc;
    if (LONG rc = WriteStoreOptions(settings.options)) return rc;
    return scope.Commit();
}

}  // namespace apwrreg
