// EnumPwrSchemes, GetActivePwrScheme, SetActivePwrScheme, ReadPwrScheme, WritePwrScheme,
// DeletePwrScheme, Read/WriteGlobalPwrPolicy, Read/WriteProcessorPwrScheme,
// CanUserWritePwrScheme.
#include "machine/PowerSchemes.h"

#include <errhandlingapi.h>
#include <powrprof.h>
#include <winerror.h>
#include <winreg.h>

#include <cerrno>
#include <cstdlib>

#include "kernel/CodePage.h"
#include "machine/PowerKeys.h"
#include "machine/PowerRegistry.h"
#include "machine/PowerState.h"
#include "machine/WindowsFamily.h"

namespace qw::power {
namespace {

// The scheme functions answer with a BOOLEAN and leave the reason in the last error.
BOOLEAN Result(LONG rc) {
    if (rc == ERROR_SUCCESS) return TRUE;
    SetLastError(static_cast<DWORD>(rc));
    return FALSE;
}

bool ParseId(const std::string& text, UINT* id) {
    if (text.empty() || text.size() > 10) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    if (v > 0xFFFFFFFFull) return false;
    *id = static_cast<UINT>(v);
    return true;
}

std::u16string WideText(const std::string& ansi) {
    return codepage::AnsiToWide(ansi);
}

struct SchemeEntry {
    UINT id;
    std::u16string name;
    std::u16string description;
    POWER_POLICY policy;
};

}  // namespace

LONG ReadScheme(UINT id, POWER_POLICY* out) {
    POWER_POLICY p{};
    if (LONG rc = Read(HKEY_CURRENT_USER, SchemeKey(kUserSchemes, id), kPolicies, &p.user))
        return rc;
    if (LONG rc = Read(HKEY_LOCAL_MACHINE, SchemeKey(kMachineSchemes, id), kPolicies, &p.mach))
        return rc;
    *out = p;
    return ERROR_SUCCESS;
}

LONG ReadGlobal(GLOBAL_POWER_POLICY* out) {
    GLOBAL_POWER_POLICY g{};
    if (LONG rc = Read(HKEY_CURRENT_USER, kUserGlobal, kPolicies, &g.user)) return rc;
    if (LONG rc = Read(HKEY_LOCAL_MACHINE, kMachineGlobal, kPolicies, &g.mach)) return rc;
    *out = g;
    return ERROR_SUCCESS;
}

LONG ReadActiveId(UINT* id) {
    std::string text;
    if (LONG rc = ReadText(HKEY_CURRENT_USER, kUserPowerCfg, kCurrentPowerPolicy, &text)) return rc;
    return ParseId(text, id) ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

std::vector<UINT> SchemeIds() {
    std::vector<UINT> ids;
    HKEY key{};
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kUserSchemes, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return ids;
    for (DWORD i = 0;; ++i) {
        char name[256];
        DWORD size = sizeof name;
        if (RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        UINT id = 0;
        if (ParseId(name, &id)) ids.push_back(id);
    }
    RegCloseKey(key);
    return ids;
}

LONG Activate(UINT id, const GLOBAL_POWER_POLICY* global, const POWER_POLICY* scheme) {
    POWER_POLICY stored;
    // A scheme that does not exist cannot become active, merged policies or not.
    if (LONG rc = ReadScheme(id, &stored)) return rc;
    GLOBAL_POWER_POLICY storedGlobal;
    if (global == nullptr) {
        if (LONG rc = ReadGlobal(&storedGlobal)) return rc;
        global = &storedGlobal;
    }
    if (scheme == nullptr) scheme = &stored;
    if (LONG rc = WriteSystemPolicy(Side::kAc, ComposeSystemPolicy(*global, *scheme, Side::kAc)))
        return rc;
    if (LONG rc = WriteSystemPolicy(Side::kDc, ComposeSystemPolicy(*global, *scheme, Side::kDc)))
        return rc;
    MACHINE_PROCESSOR_POWER_POLICY processor;
    if (MachineHasProcessorSchemes() &&
        Read(HKEY_LOCAL_MACHINE, SchemeKey(kMachineProcessorSchemes, id), kPolicies, &processor) ==
            ERROR_SUCCESS) {
        if (LONG rc = WriteProcessorPolicy(Side::kAc, processor.ProcessorPolicyAc)) return rc;
        if (LONG rc = WriteProcessorPolicy(Side::kDc, processor.ProcessorPolicyDc)) return rc;
    }
    return WriteText(HKEY_CURRENT_USER, kUserPowerCfg, kCurrentPowerPolicy, std::to_string(id));
}

MACHINE_PROCESSOR_POWER_POLICY DefaultProcessorScheme(BYTE throttleAc, BYTE throttleDc) {
    PROCESSOR_POWER_POLICY side{};
    side.Revision = 1;
    side.PolicyCount = 3;
    // C1, C2, C3: how long the processor must idle before it goes deeper, and back.
    const DWORD timeCheck[3] = {0, 800, 1600};
    const DWORD demote[3] = {0, 1000, 2000};
    const DWORD promote[3] = {0, 100, 200};
    for (int i = 0; i < 3; ++i) {
        PROCESSOR_POWER_POLICY_INFO& info = side.Policy[i];
        info.TimeCheck = timeCheck[i];
        info.DemoteLimit = demote[i];
        info.PromoteLimit = promote[i];
        info.DemotePercent = i == 0 ? 0 : 40;
        info.PromotePercent = i == 0 ? 0 : 30;
        info.AllowDemotion = i < 2;
        info.AllowPromotion = i > 0;
    }
    MACHINE_PROCESSOR_POWER_POLICY m{};
    m.Revision = 1;
    m.ProcessorPolicyAc = side;
    m.ProcessorPolicyAc.DynamicThrottle = throttleAc;
    m.ProcessorPolicyDc = side;
    m.ProcessorPolicyDc.DynamicThrottle = throttleDc;
    return m;
}

}  // namespace qw::power

using namespace qw::power;

BOOLEAN WINAPI CanUserWritePwrScheme(void) {
    // Windows 98 has no rights to check: everybody may.
    if (MachineIsWindows9x()) return TRUE;
    HKEY key{};
    LONG rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kMachinePowerCfg, 0, KEY_WRITE, &key);
    if (rc == ERROR_SUCCESS) RegCloseKey(key);
    return Result(rc);
}

BOOLEAN WINAPI EnumPwrSchemes(PWRSCHEMESENUMPROC lpfnPwrSchemesEnumProc, LPARAM lParam) {
    if (lpfnPwrSchemesEnumProc == nullptr) return Result(ERROR_INVALID_PARAMETER);
    if (!KeyExists(HKEY_CURRENT_USER, kUserSchemes)) return Result(ERROR_FILE_NOT_FOUND);
    // Read them all first, in one snapshot: the callback may change the schemes as it goes.
    std::vector<SchemeEntry> schemes;
    InOneTransaction(kReadAll, [&] {
        // Each scheme read once: one whose policies do not read is left out.
        for (UINT id : SchemeIds()) {
            SchemeEntry e{id, {}, {}, {}};
            if (ReadScheme(id, &e.policy) != ERROR_SUCCESS) continue;
            std::string text;
            if (ReadText(HKEY_CURRENT_USER, SchemeKey(kUserSchemes, id), kName, &text) == 0)
                e.name = WideText(text);
            text.clear();
            if (ReadText(HKEY_CURRENT_USER, SchemeKey(kUserSchemes, id), kDescription, &text) == 0)
                e.description = WideText(text);
            schemes.push_back(std::move(e));
        }
        return LONG(ERROR_SUCCESS);
    });
    for (SchemeEntry& e : schemes) {
        DWORD nameBytes = static_cast<DWORD>((e.name.size() + 1) * sizeof(WCHAR));
        DWORD descBytes = static_cast<DWORD>((e.description.size() + 1) * sizeof(WCHAR));
        if (!lpfnPwrSchemesEnumProc(e.id, nameBytes, e.name.data(), descBytes, e.description.data(),
                                    &e.policy, lParam))
            break;
    }
    return TRUE;
}

BOOLEAN WINAPI GetActivePwrScheme(PUINT puiID) {
    if (puiID == nullptr) return Result(ERROR_INVALID_PARAMETER);
    return Result(ReadActiveId(puiID));
}

BOOLEAN WINAPI SetActivePwrScheme(UINT uiID, PGLOBAL_POWER_POLICY pGlobalPowerPolicy,
                                  PPOWER_POLICY pPowerPolicy) {
    // What is in force changes all at once or not at all.
    return Result(InOneTransaction(
        kWriteAll, [&] { return Activate(uiID, pGlobalPowerPolicy, pPowerPolicy); }));
}

BOOLEAN WINAPI ReadPwrScheme(UINT uiID, PPOWER_POLICY pPowerPolicy) {
    if (pPowerPolicy == nullptr) return Result(ERROR_INVALID_PARAMETER);
    return Result(InOneTransaction(kReadAll, [&] { return ReadScheme(uiID, pPowerPolicy); }));
}

BOOLEAN WINAPI WritePwrScheme(PUINT puiID, LPCWSTR lpszSchemeName, LPCWSTR lpszDescription,
                              PPOWER_POLICY lpScheme) {
    if (puiID == nullptr || lpScheme == nullptr) return Result(ERROR_INVALID_PARAMETER);
    const UINT id = *puiID;
    const std::string userKey = SchemeKey(kUserSchemes, id);
    const bool isNew = !KeyExists(HKEY_CURRENT_USER, userKey);
    // The machine part first: a user who may not write it changes nothing.
    if (LONG rc =
            Write(HKEY_LOCAL_MACHINE, SchemeKey(kMachineSchemes, id), kPolicies, lpScheme->mach))
        return Result(rc);
    // A new scheme on Windows XP gets its processor part too, so that it has all its parts.
    const std::string processorKey = SchemeKey(kMachineProcessorSchemes, id);
    if (MachineHasProcessorSchemes() && !KeyExists(HKEY_LOCAL_MACHINE, processorKey)) {
        MACHINE_PROCESSOR_POWER_POLICY processor =
            DefaultProcessorScheme(PO_THROTTLE_ADAPTIVE, PO_THROTTLE_ADAPTIVE);
        if (LONG rc = Write(HKEY_LOCAL_MACHINE, processorKey, kPolicies, processor))
            return Result(rc);
    }
    // Texts not given stay as they are; a new scheme gets empty ones.
    if (lpszSchemeName != nullptr || isNew) {
        std::string name =
            lpszSchemeName ? qw::codepage::WideToAnsi(lpszSchemeName) : std::string();
        if (LONG rc = WriteText(HKEY_CURRENT_USER, userKey, kName, name)) return Result(rc);
    }
    if (lpszDescription != nullptr || isNew) {
        std::string d = lpszDescription ? qw::codepage::WideToAnsi(lpszDescription) : std::string();
        if (LONG rc = WriteText(HKEY_CURRENT_USER, userKey, kDescription, d)) return Result(rc);
    }
    return Result(Write(HKEY_CURRENT_USER, userKey, kPolicies, lpScheme->user));
}

BOOLEAN WINAPI DeletePwrScheme(UINT uiID) {
    const std::string userKey = SchemeKey(kUserSchemes, uiID);
    if (!KeyExists(HKEY_CURRENT_USER, userKey)) return Result(ERROR_FILE_NOT_FOUND);
    UINT active = 0;
    // Windows refuses to delete the scheme in force.
    if (ReadActiveId(&active) == ERROR_SUCCESS && active == uiID)
        return Result(ERROR_ACCESS_DENIED);
    LONG rc = DeleteTree(HKEY_LOCAL_MACHINE, SchemeKey(kMachineSchemes, uiID));
    if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) return Result(rc);
    rc = DeleteTree(HKEY_LOCAL_MACHINE, SchemeKey(kMachineProcessorSchemes, uiID));
    if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) return Result(rc);
    return Result(DeleteTree(HKEY_CURRENT_USER, userKey));
}

BOOLEAN WINAPI ReadGlobalPwrPolicy(PGLOBAL_POWER_POLICY pGlobalPowerPolicy) {
    if (pGlobalPowerPolicy == nullptr) return Result(ERROR_INVALID_PARAMETER);
    return Result(InOneTransaction(kReadAll, [&] { return ReadGlobal(pGlobalPowerPolicy); }));
}

BOOLEAN WINAPI WriteGlobalPwrPolicy(PGLOBAL_POWER_POLICY pGlobalPowerPolicy) {
    if (pGlobalPowerPolicy == nullptr) return Result(ERROR_INVALID_PARAMETER);
    return Result(InOneTransaction(kWriteAll, [&] {
        if (LONG rc =
                Write(HKEY_LOCAL_MACHINE, kMachineGlobal, kPolicies, pGlobalPowerPolicy->mach))
            return rc;
        return Write(HKEY_CURRENT_USER, kUserGlobal, kPolicies, pGlobalPowerPolicy->user);
    }));
}

BOOLEAN WINAPI
ReadProcessorPwrScheme(UINT uiID, PMACHINE_PROCESSOR_POWER_POLICY pMachineProcessorPowerPolicy) {
    if (pMachineProcessorPowerPolicy == nullptr) return Result(ERROR_INVALID_PARAMETER);
    return Result(Read(HKEY_LOCAL_MACHINE, SchemeKey(kMachineProcessorSchemes, uiID), kPolicies,
                       pMachineProcessorPowerPolicy));
}

BOOLEAN WINAPI
WriteProcessorPwrScheme(UINT uiID, PMACHINE_PROCESSOR_POWER_POLICY pMachineProcessorPowerPolicy) {
    if (pMachineProcessorPowerPolicy == nullptr) return Result(ERROR_INVALID_PARAMETER);
    return Result(Write(HKEY_LOCAL_MACHINE, SchemeKey(kMachineProcessorSchemes, uiID), kPolicies,
                        *pMachineProcessorPowerPolicy));
}
