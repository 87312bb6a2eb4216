#include "Bookkeeping.h"

#include <winerror.h>

#include "FactoryState.h"
#include "Profiles.h"
#include "StoreLayout.h"
#include "StoreValues.h"
#include "registry/Registry.h"

namespace apwrreg {

using qw::registry::ScopedTransaction;

LONG ReadManagement(ProfileManagement* management) {
    ProfileManagement read;
    if (LONG rc = ReadBinaryValue(Scope::kMachine, layout::kProfileManagement, read.Bytes().data(),
                                  ProfileManagement::kSize))
        return rc;
    *management = read;
    return ERROR_SUCCESS;
}

LONG WriteManagement(const ProfileManagement& management) {
    return WriteBinaryValue(Scope::kMachine, layout::kProfileManagement, management.Bytes().data(),
                            ProfileManagement::kSize);
}

LONG GetNumber(ProfileManagement::Word word, USHORT* id, bool factory) {
    if (id == nullptr) return ERROR_INVALID_PARAMETER;
    ProfileManagement management = factory::Management();
    if (!factory)
        if (LONG rc = ReadManagement(&management)) return rc;
    *id = management.Get(word);
    return ERROR_SUCCESS;
}

LONG SetProfileNumber(ProfileManagement::Word word, USHORT id) {
    if (id == 0) return ERROR_INVALID_PARAMETER;
    ScopedTransaction scope(ScopedTransaction::kWrite);
    if (LONG rc = scope.Status()) return rc;
    ProfileManagement management;
    if (LONG rc = ReadManagement(&management)) return rc;
    AQW_PROFILE profile;
    if (LONG rc = ReadStoredProfile(id, &profile)) return rc;
    management.Set(word, id);
    if (LONG rc = WriteManagement(management)) return rc;
    return scope.Commit();
}

LONG SetSchemeNumber(USHORT scheme) {
    ScopedTransaction scope(ScopedTransaction::kWrite);
    if (LONG rc = scope.Status()) return rc;
    ProfileManagement management;
    if (LONG rc = ReadManagement(&management)) return rc;
    management.Set(ProfileManagement::kScheme, scheme);
    if (LONG rc = WriteManagement(management)) return rc;
    return scope.Commit();
}

}  // namespace apwrreg
