// CRegistry: profiles and the profile numbers.
#include <winerror.h>

#include "APwrReg.h"
#include "Bookkeeping.h"
#include "CallResult.h"
#include "Profiles.h"

using namespace apwrreg;

namespace {

LONG GetPair(USHORT* first, USHORT* second) {
    if (first == nullptr || second == nullptr) return ERROR_INVALID_PARAMETER;
    ProfileManagement management;
    if (LONG rc = ReadManagement(&management)) return rc;
    *first = management.Get(ProfileManagement::kFirstPeakShift);
    *second = management.Get(ProfileManagement::kSecondPeakShift);
    return ERROR_SUCCESS;
}

}  // namespace

int CRegistry::GetActiveID(USHORT* pusID) {
    return Result([&] { return GetNumber(ProfileManagement::kActive, pusID, false); });
}

int CRegistry::SetActiveID(USHORT usID) {
    return Result([&] { return SetProfileNumber(ProfileManagement::kActive, usID); });
}

int CRegistry::GetACStandardID(USHORT* pusID, int bDefault) {
    return Result([&] { return GetNumber(ProfileManagement::kAcStandard, pusID, bDefault != 0); });
}

int CRegistry::GetDCStandardID(USHORT* pusID, int bDefault) {
    return Result([&] { return GetNumber(ProfileManagement::kDcStandard, pusID, bDefault != 0); });
}

int CRegistry::SetACStandardID(USHORT usID) {
    return Result([&] { return SetProfileNumber(ProfileManagement::kAcStandard, usID); });
}

int CRegistry::SetDCStandardID(USHORT usID) {
    return Result([&] { return SetProfileNumber(ProfileManagement::kDcStandard, usID); });
}

int CRegistry::GetPSProfileID(USHORT* pusFirst, USHORT* pusSecond) {
    return Result([&] { return GetPair(pusFirst, pusSecond); });
}

int CRegistry::ReadProfile(USHORT usID, AQW_PROFILE* pProfile, int bDefault) {
    return Result([&] { return apwrreg::ReadProfile(usID, pProfile, bDefault != 0); });
}

int CRegistry::WriteProfile(const AQW_PROFILE* pProfile) {
    return Result([&] { return apwrreg::WriteProfile(pProfile); });
}

int CRegistry::AddProfile(const AQW_PROFILE* pProfile, USHORT* pusID) {
    return Result([&] { return apwrreg::AddProfile(pProfile, pusID); });
}

int CRegistry::DeleteProfile(USHORT usID) {
    return Result([&] { return apwrreg::DeleteProfile(usID); });
}

int CRegistry::EnumProfile(int* piIndex, AQW_PROFILE* pProfile) {
    return Result([&]() -> LONG {
        if (piIndex == nullptr) return ERROR_INVALID_PARAMETER;
        return apwrreg::EnumProfile(*piIndex, pProfile);
    });
}

int CRegistry::GetProfileCount() {
    DWORD count = 0;
    if (!Result([&] { return ProfileCount(&count); })) return 0;
    return static_cast<int>(count);
}
