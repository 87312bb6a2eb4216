#include "Profiles.h"

#include <shlwapi.h>
#include <winerror.h>
#include <winreg.h>

#include <algorithm>
#include <cstring>

#include "Bookkeeping.h"
#include "FactoryState.h"
#include "MachineFitting.h"
#include "RegistryIo.h"
#include "StoreLayout.h"
#include "StoreValues.h"
#include "registry/Registry.h"

namespace apwrreg {
namespace {

using qw::registry::ScopedTransaction;

struct TextPart {
    const char* name;
    size_t offset;
    DWORD size;
};
constexpr TextPart kTexts[] = {
    {layout::kNameValue, offsetof(AQW_PROFILE, Name), AQW_NAME_SIZE},
    {layout::kCommentValue, offsetof(AQW_PROFILE, Comment), AQW_COMMENT_SIZE},
    {layout::kIconValue, offsetof(AQW_PROFILE, Icon), AQW_ICON_SIZE},
    {layout::kInterlockValue, offsetof(AQW_PROFILE, Interlock), AQW_INTERLOCK_SIZE},
};

char* Field(AQW_PROFILE* p, const TextPart& part) {
    return reinterpret_cast<char*>(p) + part.offset;
}
const char* Field(const AQW_PROFILE* p, const TextPart& part) {
    return reinterpret_cast<const char*>(p) + part.offset;
}

std::string ProfilePath(USHORT id) {
    return std::string(layout::kProfileListKey) + "\\" + ProfileKeyName(id);
}

bool ValidNumber(USHORT id) {
    return id >= 1 && id <= layout::kMaxProfileNumber;
}

// The subkey names of "ProfileList" in store order; each must name a profile.
LONG ProfileNames(std::vector<USHORT>* ids) {
    Key list;
    if (LONG rc = list.Open(HKEY_LOCAL_MACHINE, layout::kProfileListKey, KEY_READ)) return rc;
    std::vector<USHORT> found;
    for (DWORD index = 0;; ++index) {
        char name[32];
        DWORD size = sizeof name;
        LONG rc = RegEnumKeyExA(list, index, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc == ERROR_MORE_DATA) return ERROR_INVALID_DATA;
        if (rc != ERROR_SUCCESS) return rc;
        USHORT id = ProfileNumberOf(std::string_view(name, size));
        if (id == 0) return ERROR_INVALID_DATA;
        found.push_back(id);
    }
    *ids = std::move(found);
    return ERROR_SUCCESS;
}

}  // namespace

std::string ProfileKeyName(USHORT id) {
    char name[8];
    std::snprintf(name, sizeof name, "%03u", static_cast<unsigned>(id));
    return name;
}

USHORT ProfileNumberOf(std::string_view name) {
    if (name.size() != 3) return 0;
    unsigned number = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + static_cast<unsigned>(c - '0');
    }
    return static_cast<USHORT>(number);
}

AQW_PROFILE Normalised(const AQW_PROFILE& profile) {
    AQW_PROFILE out{};
    out.Profile = profile.Profile;
    for (const TextPart& part : kTexts) {
        std::string_view text = TextOf(Field(&profile, part), part.size);
        std::memcpy(Field(&out, part), text.data(), text.size());
    }
    return out;
}

LONG StoredProfileNumbers(std::vector<USHORT>* ids) {
    return ProfileNames(ids);
}

// Profile `id` from its subkey of the open list; the caller holds a read scope.
static LONG ReadFromList(HKEY list, USHORT id, AQW_PROFILE* profile) {
    Key key;
    if (LONG rc = key.Open(list, ProfileKeyName(id).c_str(), KEY_READ)) return rc;
    AQW_PROFILE read{};
    if (LONG rc = ReadBinary(key, layout::kProfileValue, &read.Profile, sizeof read.Profile))
        return rc;
    if (read.Profile.usProfileID != id) return ERROR_INVALID_DATA;
    for (const TextPart& part : kTexts)
        if (LONG rc = ReadText(key, part.name, Field(&read, part), part.size)) return rc;
    *profile = read;
    return ERROR_SUCCESS;
}

LONG ReadStoredProfile(USHORT id, AQW_PROFILE* profile) {
    if (!ValidNumber(id)) return ERROR_FILE_NOT_FOUND;
    ScopedTransaction scope(ScopedTransaction::kRead);
    if (LONG rc = scope.Status()) return rc;
    Key list;
    if (LONG rc = list.Open(HKEY_LOCAL_MACHINE, layout::kProfileListKey, KEY_READ)) return rc;
    return ReadFromList(list, id, profile);
}

LONG WriteStoredProfile(const AQW_PROFILE& profile) {
    USHORT id = profile.Profile.usProfileID;
    if (!ValidNumber(id)) return ERROR_INVALID_PARAMETER;
    AQW_PROFILE p = Normalised(profile);
    ScopedTransaction scope(ScopedTransaction::kWrite);
    if (LONG rc = scope.Status()) return rc;
    // The list exists once the product is installed; a profile's subkey is ours to make.
    Key list;
    if (LONG rc = list.Open(HKEY_LOCAL_MACHINE, layout::kProfileListKey, KEY_WRITE)) return rc;
    Key key;
    if (LONG rc = key.Create(list, ProfileKeyName(id).c_str())) return rc;
    if (LONG rc = WriteBinary(key, layout::kProfileValue, &p.Profile, sizeof p.Profile)) return rc;
    for (const TextPart& part : kTexts)
        if (LONG rc = WriteText(key, part.name, Field(&p, part))) return rc;
    return scope.Commit();
}

LONG DeleteStoredProfile(USHORT id) {
    Key list;
    if (LONG rc = list.Open(HKEY_LOCAL_MACHINE, layout::kProfileListKey, KEY_WRITE)) return rc;
    return SHDeleteKeyA(list, ProfileKeyName(id).c_str());
}

LONG ReadProfile(USHORT id, AQW_PROFILE* profile, bool factory) {
    if (profile == nullptr) return ERROR_INVALID_PARAMETER;
    if (!factory) return ReadStoredProfile(id, profile);
    std::optional<AQW_PROFILE> shipped =
        factory::Profile(id, InstallPathOrFactory(), DefaultInfoOrFactory());
    if (!shipped) return ERROR_FILE_NOT_FOUND;
    if (std::optional<AQW_SYSTEM_INFO> machine = StoredSystemInfo()) {
        AQW_PROFILE_SETTING settings = shipped->Profile;
        FitSettings(&settings, *machine);
        shipped->Profile = settings;
    }
    *profile = *shipped;
    return ERROR_SUCCESS;
}

LONG WriteProfile(const AQW_PROFILE* profile) {
    if (profile == nullptr) return ERROR_INVALID_PARAMETER;
    USHORT id = profile->Profile.usProfileID;
    if (!ValidNumber(id)) return ERROR_FILE_NOT_FOUND;
    ScopedTransaction scope(ScopedTransaction::kWrite);
    if (LONG rc = scope.Status()) return rc;
    AQW_PROFILE p = *profile;
    {
        Key key;
        if (LONG rc = key.Open(HKEY_LOCAL_MACHINE, ProfilePath(id).c_str(), KEY_READ)) return rc;
        // Whether a profile came with the installation is not the writer's to change;
        // a damaged profile is simply replaced.
        AQW_PROFILE_SETTING stored{};
        if (ReadBinary(key, layout::kProfileValue, &stored, sizeof stored) == ERROR_SUCCESS &&
            stored.usProfileID == id)
            p.Profile.ulBuiltIn = stored.ulBuiltIn;
    }
    if (LONG rc = WriteStoredProfile(p)) return rc;
    return scope.Commit();
}

LONG AddProfile(const AQW_PROFILE* profile, USHORT* id) {
    if (profile == nullptr || id == nullptr) return ERROR_INVALID_PARAMETER;
    ScopedTransaction scope(ScopedTransaction::kWrite);
    if (LONG rc = scope.Status()) return rc;
    std::vector<USHORT> ids;
    if (LONG rc = ProfileNames(&ids)) return rc;
    if (ids.size() >= AQW_MAX_PROFILES) return ERROR_CANNOT_MAKE;
    USHORT next = layout::kInstalledProfiles + 1;
    for (USHORT taken : ids)  // in ascending order
        if (taken == next) ++next;
    AQW_PROFILE p = *profile;
    p.Profile.usProfileID = next;
    p.Profile.ulBuiltIn = 0;
    if (LONG rc = WriteStoredProfile(p)) return rc;
    if (LONG rc = scope.Commit()) return rc;
    *id = next;
    return ERROR_SUCCESS;
}

LONG DeleteProfile(USHORT id) {
    ScopedTransaction scope(ScopedTransaction::kWrite);
    if (LONG rc = scope.Status()) return rc;
    AQW_PROFILE stored;
    if (LONG rc = ReadStoredProfile(id, &stored)) return rc;
    if (stored.Profile.ulBuiltIn != 0) return ERROR_ACCESS_DENIED;
    // A profile that the store names (active, standard, peak-shift) stays.
    ProfileManagement management;
    if (LONG rc = ReadManagement(&management)) return rc;
    for (auto word : {ProfileManagement::kActive, ProfileManagement::kAcStandard,
                      ProfileManagement::kDcStandard, ProfileManagement::kFirstPeakShift,
                      ProfileManagement::kSecondPeakShift})
        if (management.Get(word) == id) return ERROR_ACCESS_DENIED;
    if (LONG rc = DeleteStoredProfile(id)) return rc;
    return scope.Commit();
}

LONG EnumProfile(int index, AQW_PROFILE* profile) {
    if (profile == nullptr || index < 0) return ERROR_INVALID_PARAMETER;
    ScopedTransaction scope(ScopedTransaction::kRead);
    if (LONG rc = scope.Status()) return rc;
    Key list;
    if (LONG rc = list.Open(HKEY_LOCAL_MACHINE, layout::kProfileListKey, KEY_READ)) return rc;
    char name[32];
    DWORD size = sizeof name;
    LONG rc = RegEnumKeyExA(list, static_cast<DWORD>(index), name, &size, nullptr, nullptr, nullptr,
                            nullptr);
    if (rc == ERROR_MORE_DATA) return ERROR_INVALID_DATA;
    if (rc != ERROR_SUCCESS) return rc;
    USHORT id = ProfileNumberOf(std::string_view(name, size));
    if (id == 0) return ERROR_INVALID_DATA;
    return ReadFromList(list, id, profile);
}

LONG ProfileCount(DWORD* count) {
    Key list;
    if (LONG rc = list.Open(HKEY_LOCAL_MACHINE, layout::kProfileListKey, KEY_READ)) return rc;
    return RegQueryInfoKeyA(list, nullptr, nullptr, nullptr, count, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr);
}

}  // namespace apwrreg
