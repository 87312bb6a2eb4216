// The 15 entry points. Each reads what its caller's pointers hold, asks the hardware,
// and writes back only on success; a null pointer tells the hardware nothing.
#include <type_traits>

#include "APeculiarity.h"
#include "Hardware.h"

namespace {

using Values = std::vector<int64_t>;

// One value out into a word or a double word.
template <class T>
int Query(const char* entry, T* target) {
    if (target == nullptr) return 0;
    Values out;
    int result = apec::Call(entry, {}, &out, 1);
    if (result != 0) *target = static_cast<T>(out[0]);
    return result;
}

int Tell(const char* entry, const Values& args) {
    Values out;
    return apec::Call(entry, args, &out, 0);
}

}  // namespace

DECLSPEC_EXPORT int GetCoolingType(WORD* pwCoolingType) {
    return Query("GetCoolingType", pwCoolingType);
}

DECLSPEC_EXPORT int GetCoolingMethod(WORD* pwCoolingMethod) {
    return Query("GetCoolingMethod", pwCoolingMethod);
}

DECLSPEC_EXPORT int SetCoolingMethod(WORD* pwCoolingType, WORD* pwCoolingMethod) {
    if (pwCoolingType == nullptr || pwCoolingMethod == nullptr) return 0;
    return Tell("SetCoolingMethod", {*pwCoolingType, *pwCoolingMethod});
}

DECLSPEC_EXPORT int CheckCPUType(WORD* pwCpuType) {
    return Query("CheckCPUType", pwCpuType);
}

DECLSPEC_EXPORT int CheckSpeedStepMode(DWORD* pdwMode) {
    return Query("CheckSpeedStepMode", pdwMode);
}

DECLSPEC_EXPORT int PowerSaveExistence(void) {
    return Tell("PowerSaveExistence", {});
}

DECLSPEC_EXPORT int SpeedStepExistence(void) {
    return Tell("SpeedStepExistence", {});
}

DECLSPEC_EXPORT int GetBrightness(int* pnLevel) {
    return Query("GetBrightness", pnLevel);
}

DECLSPEC_EXPORT int SetBrightness(WORD* pwLevel) {
    if (pwLevel == nullptr) return 0;
    return Tell("SetBrightness", {*pwLevel});
}

DECLSPEC_EXPORT int GetCPUControlLevel(WORD* pwMaxLevel) {
    return Query("GetCPUControlLevel", pwMaxLevel);
}

DECLSPEC_EXPORT int GetCPULevel(WORD* pwLevel) {
    return Query("GetCPULevel", pwLevel);
}

DECLSPEC_EXPORT int SetCPULevel(WORD* pwLevel) {
    if (pwLevel == nullptr) return 0;
    return Tell("SetCPULevel", {*pwLevel});
}

DECLSPEC_EXPORT int GetEstimateHoldTime(DWORD* pdwState, DWORD* pdwRate) {
    if (pdwState == nullptr || pdwRate == nullptr) return 0;
    Values out;
    int result = apec::Call("GetEstimateHoldTime", {*pdwState}, &out, 1);
    if (result != 0) *pdwRate = static_cast<DWORD>(out[0]);
    return result;
}

DECLSPEC_EXPORT int GetEHSSParam(EHSS_PARAM* pParam) {
    if (pParam == nullptr) return 0;
    Values out;
    int result = apec::Call("GetEHSSParam", {}, &out, 7);
    if (result == 0) return 0;
    WORD* words[] = {&pParam->wEnable,         &pParam->wHighThreshold, &pParam->wLowThreshold,
                     &pParam->wHighCountLimit, &pParam->wLowCountLimit, &pParam->wInterval,
                     &pParam->wWindow};
    for (size_t i = 0; i < 7; ++i) *words[i] = static_cast<WORD>(out[i]);
    return result;
}

DECLSPEC_EXPORT int CheckEnergyStar(WORD* pwEnergyStar) {
    return Query("CheckEnergyStar", pwEnergyStar);
}

// The exports have the types the control library calls them through.
static_assert(std::is_same_v<decltype(&GetCoolingType), PFN_GetCoolingType>);
static_assert(std::is_same_v<decltype(&SetCoolingMethod), PFN_SetCoolingMethod>);
static_assert(std::is_same_v<decltype(&CheckSpeedStepMode), PFN_CheckSpeedStepMode>);
static_assert(std::is_same_v<decltype(&SpeedStepExistence), PFN_SpeedStepExistence>);
static_assert(std::is_same_v<decltype(&GetBrightness), PFN_GetBrightness>);
static_assert(std::is_same_v<decltype(&SetCPULevel), PFN_SetCPULevel>);
static_assert(std::is_same_v<decltype(&GetEstimateHoldTime), PFN_GetEstimateHoldTime>);
static_assert(std::is_same_v<decltype(&GetEHSSParam), PFN_GetEHSSParam>);
