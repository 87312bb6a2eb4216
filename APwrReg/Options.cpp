// CRegistry: the global action block, the store-level options, the machine's
// description, and the settings file's binary text.
#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <winerror.h>

#include <cstring>

#include "CallResult.h"
#include "FactoryState.h"
#include "MachineFitting.h"
#include "Profiles.h"
#include "SettingsFile.h"
#include "StoreLayout.h"
#include "StoreValues.h"
#include "registry/Registry.h"

using namespace apwrreg;
using qw::registry::ScopedTransaction;

namespace {

LONG ReadFlag(Scope scope, const char* name, int* out) {
    if (out == nullptr) return ERROR_INVALID_PARAMETER;
    DWORD value = 0;
    if (LONG rc = ReadDwordValue(scope, name, &value)) return rc;
    *out = static_cast<int>(value);
    return ERROR_SUCCESS;
}

LONG WriteFlag(Scope scope, const char* name, int flag) {
    return WriteDwordValue(scope, name, flag != 0 ? 1 : 0);
}

}  // namespace

int CRegistry::ReadAction(AQW_ACTION* pAction, int bDefault) {
    return Result([&]() -> LONG {
        if (pAction == nullptr) return ERROR_INVALID_PARAMETER;
        AQW_ACTION action = factory::Action();
        if (bDefault == 0) {
            if (LONG rc = ReadBinaryValue(Scope::kMachine, layout::kAction, &action, sizeof action))
                return rc;
        } else if (std::optional<AQW_SYSTEM_INFO> machine = StoredSystemInfo()) {
            FitAction(&action, *machine);
        }
        *pAction = action;
        return ERROR_SUCCESS;
    });
}

int CRegistry::WriteAction(const AQW_ACTION* pAction) {
    return Result([&]() -> LONG {
        if (pAction == nullptr) return ERROR_INVALID_PARAMETER;
        return WriteBinaryValue(Scope::kMachine, layout::kAction, pAction, sizeof *pAction);
    });
}

int CRegistry::CheckActionSetupMethod(int* piMethod) {
    return Result([&] { return ReadFlag(Scope::kMachine, layout::kActionSetupMethod, piMethod); });
}

int CRegistry::SetActionSetupMethod(int iMethod) {
    return Result([&] { return WriteFlag(Scope::kMachine, layout::kActionSetupMethod, iMethod); });
}

int CRegistry::CheckAutochangeEnable(int* pbEnable) {
    return Result([&] { return ReadFlag(Scope::kMachine, layout::kAutoChange, pbEnable); });
}

int CRegistry::EnableAutochange(int bEnable) {
    return Result([&] { return WriteFlag(Scope::kMachine, layout::kAutoChange, bEnable); });
}

int CRegistry::GetTrayIconSetup(int* pbShowIcon, int* pbShowProfileIcon) {
    return Result([&]() -> LONG {
        if (pbShowIcon == nullptr || pbShowProfileIcon == nullptr) return ERROR_INVALID_PARAMETER;
        ScopedTransaction scope(ScopedTransaction::kRead);
        int icon = 0, profileIcon = 0;
        if (LONG rc = ReadFlag(Scope::kMachine, layout::kTrayIcon, &icon)) return rc;
        if (LONG rc = ReadFlag(Scope::kMachine, layout::kTrayProfileIcon, &profileIcon)) return rc;
        *pbShowIcon = icon;
        *pbShowProfileIcon = profileIcon;
        return ERROR_SUCCESS;
    });
}

int CRegistry::SetTrayIconSetup(int bShowIcon, int bShowProfileIcon) {
    return Result([&]() -> LONG {
        ScopedTransaction scope(ScopedTransaction::kWrite);
        if (LONG rc = scope.Status()) return rc;
        if (LONG rc = WriteFlag(Scope::kMachine, layout::kTrayIcon, bShowIcon)) return rc;
        if (LONG rc = WriteFlag(Scope::kMachine, layout::kTrayProfileIcon, bShowProfileIcon))
            return rc;
        return scope.Commit();
    });
}

int CRegistry::CheckUserStatus(USHORT* pusStatus) {
    return Result([&]() -> LONG {
        if (pusStatus == nullptr) return ERROR_INVALID_PARAMETER;
        DWORD status = 0;
        if (LONG rc = ReadDwordValue(Scope::kUser, layout::kUserStatus, &status)) return rc;
        if (status > 2) return ERROR_INVALID_DATA;
        *pusStatus = static_cast<USHORT>(status);
        return ERROR_SUCCESS;
    });
}

int CRegistry::SetUserStatus(USHORT usStatus) {
    return Result([&]() -> LONG {
        if (usStatus > 2) return ERROR_INVALID_PARAMETER;
        return WriteDwordValue(Scope::kUser, layout::kUserStatus, usStatus);
    });
}

int CRegistry::CheckLimitedUserAQWCtrl(int* pbAllowed) {
    return Result([&] { return ReadFlag(Scope::kMachine, layout::kLimitedUserCtrl, pbAllowed); });
}

int CRegistry::SetLimitedUserAQWCtrl(int bAllowed) {
    return Result([&] { return WriteFlag(Scope::kMachine, layout::kLimitedUserCtrl, bAllowed); });
}

int CRegistry::CheckVPMInstalled(int* pbInstalled) {
    return Result([&] { return ReadFlag(Scope::kUser, layout::kVPMInstalled, pbInstalled); });
}

int CRegistry::SetVPMInstalled(int bInstalled) {
    return Result([&] { return WriteFlag(Scope::kUser, layout::kVPMInstalled, bInstalled); });
}

int CRegistry::CheckPSUserStatus(int* pbStatus) {
    return Result([&] { return ReadFlag(Scope::kMachine, layout::kPSUserStatus, pbStatus); });
}

int CRegistry::CheckThemeActive(int* pbActive) {
    return Result([&]() -> LONG {
        if (pbActive == nullptr) return ERROR_INVALID_PARAMETER;
        // Without the visual-style library (before XP) there is no theme at all.
        int active = 0;
        if (HMODULE theme = LoadLibraryA("uxtheme.dll")) {
            using IsThemeActiveProc = BOOL(WINAPI*)();
            if (auto isActive =
                    reinterpret_cast<IsThemeActiveProc>(GetProcAddress(theme, "IsThemeActive")))
                active = isActive() ? 1 : 0;
            FreeLibrary(theme);
        }
        *pbActive = active;
        return ERROR_SUCCESS;
    });
}

int CRegistry::GetASystemInfo(AQW_SYSTEM_INFO* pInfo) {
    return Result([&]() -> LONG {
        if (pInfo == nullptr) return ERROR_INVALID_PARAMETER;
        return ReadBinaryValue(Scope::kUser, layout::kSystemInfo, pInfo, sizeof *pInfo);
    });
}

int CRegistry::SetASystemInfo(const AQW_SYSTEM_INFO* pInfo) {
    return Result([&]() -> LONG {
        if (pInfo == nullptr) return ERROR_INVALID_PARAMETER;
        return WriteBinaryValue(Scope::kUser, layout::kSystemInfo, pInfo, sizeof *pInfo);
    });
}

int CRegistry::GetADefaultInfo(AQW_DEFAULT_INFO* pInfo) {
    return Result([&]() -> LONG {
        if (pInfo == nullptr) return ERROR_INVALID_PARAMETER;
        return ReadBinaryValue(Scope::kMachine, layout::kDefaultInfo, pInfo, sizeof *pInfo);
    });
}

int CRegistry::ReadPerfRate(PERF_RATE* pRate) {
    return Result([&]() -> LONG {
        if (pRate == nullptr) return ERROR_INVALID_PARAMETER;
        return ReadBinaryValue(Scope::kMachine, layout::kPerfRate, pRate, sizeof *pRate);
    });
}

int CRegistry::GetAQWInstallPath(LPSTR pszPath, DWORD* pdwSize) {
    return Result([&] {
        return CopyTextValue(layout::kInstallPath, layout::kInstallPathSize, pszPath, pdwSize);
    });
}

int CRegistry::GetAqwVersion(LPSTR pszVersion, DWORD* pdwSize) {
    return Result([&] {
        return CopyTextValue(layout::kCurrentVersion, layout::kVersionSize, pszVersion, pdwSize);
    });
}

int CRegistry::StrToBinary(LPCSTR pszText, LPBYTE pbData, DWORD dwSize) {
    if (pszText == nullptr || (pbData == nullptr && dwSize != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::vector<BYTE> bytes;
    if (!ParseBinaryText(pszText, &bytes)) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    if (bytes.size() > dwSize) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (!bytes.empty()) std::memcpy(pbData, bytes.data(), bytes.size());
    return static_cast<int>(bytes.size());
}
