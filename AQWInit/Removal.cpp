// The removal: each step's first failure ends it with its result code; the steps before
// stay done.
#include <fileapi.h>
#include <handleapi.h>
#include <processthreadsapi.h>
#include <shlwapi.h>
#include <synchapi.h>
#include <sysinfoapi.h>
#include <winerror.h>
#include <winnt.h>
#include <winreg.h>
#include <winuser.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "AQWInstall.h"
#include "AQWSystemInfo.h"
#include "Registry.h"

namespace {

constexpr DWORD kResidentEndWait = 10000;
constexpr const char kUserPolicies[] = "Control Panel\\PowerCfg\\PowerPolicies";
constexpr const char kMachinePowerCfg[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Controls Folder\\PowerCfg";

ResultCode ReadCode(LONG rc) {
    if (rc == ERROR_SUCCESS) return RESULT_SUCCESS;
    return rc == ERROR_FILE_NOT_FOUND ? RESULT_NOT_FOUND : RESULT_DELETE_FAILED;
}

// A value of exactly dwSize bytes: key missing 3, value missing 2, anything else 4.
ResultCode ReadBlock(HKEY hRoot, const char* pszValue, void* pData, DWORD dwSize) {
    HKEY hKey{};
    if (RegOpenKeyExA(hRoot, AQW_PRODUCT_KEY, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return RESULT_OPEN_FAILED;
    DWORD dwRead = dwSize;
    LONG rc =
        RegQueryValueExA(hKey, pszValue, nullptr, nullptr, static_cast<BYTE*>(pData), &dwRead);
    RegCloseKey(hKey);
    if (rc == ERROR_SUCCESS && dwRead != dwSize) return RESULT_DELETE_FAILED;
    return ReadCode(rc);
}

ResultCode StopResidentManager() {
    HWND hWnd = FindWindowA("AQWMainClass", nullptr);
    if (hWnd == nullptr) return RESULT_SUCCESS;
    DWORD dwProcessId = 0;
    GetWindowThreadProcessId(hWnd, &dwProcessId);
    HANDLE hProcess = OpenProcess(SYNCHRONIZE, FALSE, dwProcessId);
    if (hProcess == nullptr) return RESULT_UNEXPECTED;
    SendMessageA(hWnd, WM_CLOSE, 0, 0);
    DWORD dwWait = WaitForSingleObject(hProcess, kResidentEndWait);
    CloseHandle(hProcess);
    return dwWait == WAIT_OBJECT_0 ? RESULT_SUCCESS : RESULT_UNEXPECTED;
}

ResultCode RestoreHelpFile() {
    AQW_SYSTEM_INFO systemInfo;
    if (ResultCode r = ReadBlock(HKEY_CURRENT_USER, "ASystemInfo", &systemInfo, sizeof(systemInfo)))
        return r;
    BYTE abDefaultInfo[164];
    if (ResultCode r =
            ReadBlock(HKEY_LOCAL_MACHINE, "ADefaultInfo", abDefaultInfo, sizeof(abDefaultInfo)))
        return r;
    char szWindows[MAX_PATH + 1];
    UINT uLength = GetWindowsDirectoryA(szWindows, sizeof(szWindows));
    if (uLength == 0 || uLength > MAX_PATH) return RESULT_UNEXPECTED;
    std::string help = std::string(szWindows) + "\\Help\\";
    std::string variant = help + (systemInfo.usCpuType != 0 ? "AVidOzae_B.chm" : "AVidOzae_C.chm");
    if (!MoveFileA((help + "AVidOzae.chm").c_str(), variant.c_str())) return RESULT_RENAME_FAILED;
    return RESULT_SUCCESS;
}

ResultCode DeleteTree(HKEY hRoot, const std::string& key) {
    LSTATUS rc = SHDeleteKeyA(hRoot, key.c_str());
    return ReadCode(rc);
}

ResultCode RemoveScheme() {
    BYTE abManagement[36];
    if (ResultCode r =
            ReadBlock(HKEY_LOCAL_MACHINE, "ProfileManagement", abManagement, sizeof(abManagement)))
        return r;
    USHORT usScheme = 0;
    std::memcpy(&usScheme, abManagement + 34, sizeof(usScheme));
    std::string number = std::to_string(usScheme);
    if (ResultCode r = DeleteTree(HKEY_CURRENT_USER, std::string(kUserPolicies) + "\\" + number))
        return r;
    HKEY hPowerCfg{};
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\PowerCfg", 0, KEY_WRITE, &hPowerCfg) !=
        ERROR_SUCCESS)
        return RESULT_UNEXPECTED;
    LONG rc = RegSetValueExA(hPowerCfg, "CurrentPowerPolicy", 0, REG_SZ,
                             reinterpret_cast<const BYTE*>("1"), 2);
    RegCloseKey(hPowerCfg);
    if (rc != ERROR_SUCCESS) return RESULT_UNEXPECTED;
    if (ResultCode r = DeleteTree(HKEY_LOCAL_MACHINE,
                                  std::string(kMachinePowerCfg) + "\\PowerPolicies\\" + number))
        return r;
    ResultCode r = DeleteTree(HKEY_LOCAL_MACHINE,
                              std::string(kMachinePowerCfg) + "\\ProcessorPolicies\\" + number);
    return r == RESULT_NOT_FOUND ? RESULT_SUCCESS : r;
}

ResultCode DeleteInstallDate() {
    HKEY hKey{};
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, AQW_PRODUCT_KEY, 0, KEY_WRITE, &hKey) != ERROR_SUCCESS)
        return RESULT_DELETE_FAILED;
    LONG rc = RegDeleteValueA(hKey, "InstallDate");
    RegCloseKey(hKey);
    return ReadCode(rc);
}

}  // namespace

ResultCode ReadVersionIsNew(bool* pbNew) {
    *pbNew = false;
    HKEY hKey{};
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, AQW_PRODUCT_KEY, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return RESULT_OPEN_FAILED;
    char szVersion[31] = {};
    DWORD dwSize = 30;
    LONG rc = RegQueryValueExA(hKey, "CurrentVersion", nullptr, nullptr,
                               reinterpret_cast<BYTE*>(szVersion), &dwSize);
    RegCloseKey(hKey);
    if (rc != ERROR_SUCCESS) return RESULT_UNEXPECTED;
    *pbNew = std::strcmp(szVersion, "7.02.00") >= 0;
    return RESULT_SUCCESS;
}

ResultCode RunRemoval() {
    if (ResultCode r = StopResidentManager()) return r;
    if (ResultCode r = RestoreHelpFile()) return r;
    if (ResultCode r = RemoveScheme()) return r;
    if (ResultCode r = DeleteInstallDate()) return r;
    return DeleteTree(HKEY_CURRENT_USER, AQW_PRODUCT_KEY);
}
