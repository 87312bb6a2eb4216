#include "System.h"

#include <errhandlingapi.h>
#include <fileapi.h>
#include <handleapi.h>
#include <libloaderapi.h>
#include <processthreadsapi.h>
#include <securitybaseapi.h>
#include <synchapi.h>
#include <sysinfoapi.h>
#include <systempower.h>
#include <winerror.h>
#include <winuser.h>

#include <string>
#include <vector>

#include "AQWMainCtl.h"
#include "AQWTrace.h"
#include "Qualify.h"

namespace {

// The user status the store keeps.
constexpr USHORT USER_ADMINISTRATOR = 0;
constexpr USHORT USER_POWER_USER = 1;
constexpr USHORT USER_OTHER = 2;

// The software processor kind on which the hold-time monitor thread runs.
constexpr USHORT CPU_TYPE_MONITORED = 18;

// How long the "/S" start waits for the product's scheme: this many sleeps of a second.
constexpr int SCHEME_WAIT_SLEEPS = 10;
constexpr DWORD SCHEME_WAIT_MS = 1000;

constexpr DWORD BATTERY_METER_IDLE_MS = 60000;

// The fields of the stored system information that come from the operating system.
void CopySoftwareInfo(const AQW_SW_INFO& sw, AQW_SYSTEM_INFO* pInfo) {
    pInfo->usCpuType = sw.usCpuType;
    pInfo->usCpuDynamicLowRange = sw.usCpuDynamicLowRange;
    pInfo->ulSleepButtonPresent = sw.ulSleepButtonPresent;
    pInfo->ulStandbyAllowed = sw.ulStandbyAllowed;
    pInfo->ulHibernateAllowed = sw.ulHibernateAllowed;
}

// The groups of the process token, as GetTokenInformation hands them over.
bool ReadTokenGroups(std::vector<BYTE>* pBuffer) {
    HANDLE hToken{};
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken)) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return false;
    }
    DWORD dwSize = 0;
    bool ok = false;
    if (!GetTokenInformation(hToken, TokenGroups, nullptr, 0, &dwSize) &&
        GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        pBuffer->assign(dwSize, 0);
        ok = GetTokenInformation(hToken, TokenGroups, pBuffer->data(), dwSize, &dwSize);
    }
    if (!ok) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    CloseHandle(hToken);
    return ok;
}

// Whether the groups hold the built-in local group with this relative identifier.
bool HoldsBuiltinGroup(const std::vector<BYTE>& groups, DWORD dwRid) {
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID pGroup = nullptr;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, dwRid, 0, 0, 0, 0, 0, 0,
                                  &pGroup)) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return false;
    }
    const auto* pGroups = reinterpret_cast<const TOKEN_GROUPS*>(groups.data());
    bool found = false;
    for (DWORD i = 0; i < pGroups->GroupCount && !found; ++i)
        found = EqualSid(pGroups->Groups[i].Sid, pGroup);
    FreeSid(pGroup);
    return found;
}

// 0 administrator, 1 power user, 2 anybody else (also when the token cannot be read).
USHORT ReadUserStatus() {
    USHORT usStatus = USER_OTHER;
    std::vector<BYTE> groups;
    if (!ReadTokenGroups(&groups)) return usStatus;
    if (HoldsBuiltinGroup(groups, DOMAIN_ALIAS_RID_POWER_USERS)) usStatus = USER_POWER_USER;
    if (HoldsBuiltinGroup(groups, DOMAIN_ALIAS_RID_ADMINS)) usStatus = USER_ADMINISTRATOR;
    return usStatus;
}

bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

CSystem::CSystem() = default;

CSystem::~CSystem() {
    if (m_bMonitorStarted) EndEHSSThread();
}

int CSystem::InitSystem() {
    if (IsConsumerSecondEdition()) {
        m_bAuthority = TRUE;
    } else {
        int nAuthority = 0;
        if (!CheckUserAuthority(&nAuthority)) {
            AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            return FALSE;
        }
        m_bAuthority = nAuthority != 0;
    }
    if (!AQWExistence()) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);

    ReadPowerSource(&m_ulPowerSource);
    RefreshHoldTimes();

    // A user without a stored status, and an administrator whom the last start found
    // without rights, start whatever scheme is active.
    USHORT usStoredStatus = USER_OTHER;
    if (!m_Registry.CheckUserStatus(&usStoredStatus)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        m_bForce = TRUE;
    } else if (usStoredStatus == USER_OTHER && m_bAuthority) {
        m_bForce = TRUE;
    }
    if (!m_Registry.CheckLimitedUserAQWCtrl(&m_bLimitedAllowed)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return FALSE;
    }
    if (!m_Registry.SetUserStatus(ReadUserStatus())) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return FALSE;
    }
    if (!StoreSystemInfo()) return FALSE;
    if (!m_Registry.CreateAPwrScheme(&m_usSchemeCreated)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return FALSE;
    }
    // Nothing to do for a user who may change nothing.
    if (!m_bAuthority && !m_bLimitedAllowed) return FALSE;
    if (!m_Registry.CorrectProfileSetting()) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return FALSE;
    }

    USHORT usActiveScheme = 0;
    if (!m_Registry.GetSchemeID(&usActiveScheme, &m_usArventoSchemeID)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return FALSE;
    }
    for (int nSleeps = 0; m_ulWaitForScheme && usActiveScheme != m_usArventoSchemeID;) {
        Sleep(SCHEME_WAIT_MS);
        if (++nSleeps == SCHEME_WAIT_SLEEPS) {
            AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            return FALSE;
        }
        if (!m_Registry.GetSchemeID(&usActiveScheme, &m_usArventoSchemeID)) {
            AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            return FALSE;
        }
    }
    // The user chose another scheme: give the alarm tasks back and keep out of the way.
    if (usActiveScheme != m_usArventoSchemeID && !m_bForce && !m_usSchemeCreated) {
        if (!m_AlarmJobMover.Restore()) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return FALSE;
    }
    if (!m_AlarmJobMover.SetAside()) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);

    if (m_bAuthority && !SetActiveScheme(&m_usArventoSchemeID)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return FALSE;
    }
    if (m_SwInfo.usCpuType == CPU_TYPE_MONITORED) {
        if (!StartEHSSThread()) {
            AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            return FALSE;
        }
        m_bMonitorStarted = TRUE;
    }
    return TRUE;
}

int CSystem::ReadPowerSource(DWORD* pulSource) {
    SYSTEM_POWER_STATUS status{};
    if (!GetSystemPowerStatus(&status)) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return FALSE;
    }
    *pulSource = status.ACLineStatus;
    return TRUE;
}

void CSystem::RefreshHoldTimes() {
    int nMinutes = 0;
    if (GetS3Time(&nMinutes)) {
        m_nStandbyHoldTime = nMinutes;
    } else {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        m_nStandbyHoldTime = HOLD_TIME_FAILED;
    }
    nMinutes = 0;
    if (GetS4Time(&nMinutes)) {
        m_nHibernateHoldTime = nMinutes;
    } else {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        m_nHibernateHoldTime = HOLD_TIME_FAILED;
    }
    SHORT sPercent = 0;
    if (GetBatteryRemaining(&sPercent)) {
        m_usBatteryCharge = static_cast<USHORT>(sPercent) == 0xFFFF ? CHARGE_UNKNOWN
                                                                    : static_cast<USHORT>(sPercent);
    } else {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        m_usBatteryCharge = CHARGE_NO_BATTERY;
    }
    // On mains without a known charge the estimates mean nothing.
    if (m_ulPowerSource == POWER_SOURCE_MAINS && m_usBatteryCharge == CHARGE_UNKNOWN) {
        m_nStandbyHoldTime = HOLD_TIME_UNKNOWN;
        m_nHibernateHoldTime = HOLD_TIME_UNKNOWN;
    }
}

int CSystem::StoreSystemInfo() {
    if (!GetAHwInfo(&m_HwInfo)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return FALSE;
    }
    if (!GetASwInfo(&m_SwInfo)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return FALSE;
    }
    AQW_SYSTEM_INFO info{};
    info.usCpuSpeedMaxLevel = m_HwInfo.usCpuSpeedMaxLevel;
    info.usCoolingType = m_HwInfo.usCoolingType;
    info.usEnergyStar = m_HwInfo.usEnergyStar;
    info.ulMediaCenter = GetSystemMetrics(SM_MEDIACENTER) != 0 ? 1 : 0;
    CopySoftwareInfo(m_SwInfo, &info);
    if (!m_Registry.SetASystemInfo(&info)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return FALSE;
    }
    return TRUE;
}

int CSystem::RefreshSoftwareInfo() {
    if (!GetASwInfo(&m_SwInfo)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return FALSE;
    }
    AQW_SYSTEM_INFO info{};
    if (!m_Registry.GetASystemInfo(&info)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return FALSE;
    }
    CopySoftwareInfo(m_SwInfo, &info);
    if (!m_Registry.SetASystemInfo(&info)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return FALSE;
    }
    return TRUE;
}

int CSystem::BatteryBand(USHORT usCharge) {
    if (usCharge > 75) return 1;
    if (usCharge > 50) return 2;
    if (usCharge > 25) return 3;
    return 4;
}

void CSystem::StartBatteryMeter() {
    char szModule[MAX_PATH + 1] = {};
    DWORD dwLength = GetModuleFileNameA(nullptr, szModule, MAX_PATH);
    if (dwLength == 0 || dwLength >= MAX_PATH) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return;
    }
    char szDrive[_MAX_DRIVE] = {};
    char szDir[_MAX_DIR] = {};
    SplitPath(szModule, szDrive, szDir, nullptr, nullptr);
    const std::string folder = std::string(szDrive) + szDir;
    const std::string program = folder + "AQWBattM.exe";
    std::string commandLine = GetCommandLineA();

    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USEPOSITION | STARTF_USESIZE;
    si.dwX = 4;
    si.dwY = 4;
    si.dwXSize = 2;
    si.dwYSize = 2;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        NORMAL_PRIORITY_CLASS, nullptr, folder.c_str(), &si, &pi)) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return;
    }
    if (WaitForInputIdle(pi.hProcess, BATTERY_METER_IDLE_MS) != 0) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

int CSystem::FixHelpFile() {
    const char* pszVariant = nullptr;
    switch (m_HwInfo.usCpuType) {
        case 0:
            pszVariant = "\\AVidOzae_C.chm";
            break;
        case 1:
        case 3:
            pszVariant = m_HwInfo.usCpuSpeedMaxLevel == 4 ? "\\AVidOzae_P.chm" : "\\AVidOzae_B.chm";
            break;
        case 2:
            pszVariant = "\\AVidOzae_B.chm";
            break;
        default:
            AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            return FALSE;
    }
    char szWindows[MAX_PATH] = {};
    UINT uLength = GetWindowsDirectoryA(szWindows, MAX_PATH);
    if (uLength == 0 || uLength >= MAX_PATH) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return TRUE;  // the help is missed, the start goes on
    }
    const std::string folder = std::string(szWindows) + "\\Help";
    const std::string help = folder + "\\AVidOzae.chm";
    if (!FileExists(help) && !MoveFileA((folder + pszVariant).c_str(), help.c_str()))
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
    return TRUE;
}
