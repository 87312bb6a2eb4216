// CRegistry::CorrectProfileSetting: the stored profiles and the global action block
// fitted to the machine, in one step.
#include <winerror.h>

#include <vector>

#include "APwrReg.h"
#include "CallResult.h"
#include "MachineFitting.h"
#include "Profiles.h"
#include "StoreLayout.h"
#include "StoreValues.h"
#include "registry/Registry.h"

using namespace apwrreg;
using qw::registry::ScopedTransaction;

int CRegistry::CorrectProfileSetting() {
    return Result([&]() -> LONG {
        ScopedTransaction scope(ScopedTransaction::kWrite);
        if (LONG rc = scope.Status()) return rc;
        AQW_SYSTEM_INFO machine{};
        if (LONG rc = ReadBinaryValue(Scope::kUser, layout::kSystemInfo, &machine, sizeof machine))
            return rc;
        std::vector<USHORT> ids;
        if (LONG rc = StoredProfileNumbers(&ids)) return rc;
        for (USHORT id : ids) {
            AQW_PROFILE profile;
            if (LONG rc = ReadStoredProfile(id, &profile)) return rc;
            AQW_PROFILE_SETTING settings = profile.Profile;
            if (!FitSettings(&settings, machine)) continue;
            profile.Profile = settings;
            if (LONG rc = WriteStoredProfile(profile)) return rc;
        }
        AQW_ACTION action{};
        if (LONG rc = ReadBinaryValue(Scope::kMachine, layout::kAction, &action, sizeof action))
            return rc;
        if (FitAction(&action, machine))
            if (LONG rc =
                    WriteBinaryValue(Scope::kMachine, layout::kAction, &action, sizeof action))
                return rc;
        return scope.Commit();
    });
}
