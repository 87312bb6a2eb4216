// The Energy Star standby default: "ADefaultInfo" and the factory settings file.
//
// The settings store computes the full-power profile's factory standby from "ADefaultInfo"
// whenever the defaults are restored, but setup wrote the factory file "APwrSetup.$$$" once,
// with the standby of that day. So that importing the factory file gives the same profile
// as restoring the defaults, the same choice is written into the file's first profile:
// standby on or off, and the time when on, as the store computes them.
#include <fileapi.h>
#include <handleapi.h>
#include <winerror.h>
#include <winreg.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "AQWDefaultInfo.h"
#include "AQWInstall.h"
#include "Registry.h"

namespace {

constexpr USHORT kNeverStandby = 21600;

bool ReadWholeFile(const std::string& path, std::string* pText) {
    HANDLE hFile = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return false;
    pText->clear();
    char buffer[4096];
    DWORD dwRead = 0;
    bool bOk = true;
    while ((bOk = ReadFile(hFile, buffer, sizeof(buffer), &dwRead, nullptr) != FALSE) && dwRead)
        pText->append(buffer, dwRead);
    CloseHandle(hFile);
    return bOk;
}

bool WriteWholeFile(const std::string& path, const std::string& text) {
    HANDLE hFile = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return false;
    DWORD dwWritten = 0;
    BOOL bOk = WriteFile(hFile, text.data(), static_cast<DWORD>(text.size()), &dwWritten, nullptr);
    CloseHandle(hFile);
    return bOk && dwWritten == text.size();
}

void PutHex(std::string* pHex, size_t offset, ULONG value, size_t bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < bytes; ++i) {
        BYTE b = static_cast<BYTE>(value >> (8 * i));
        (*pHex)[2 * (offset + i)] = kDigits[b >> 4];
        (*pHex)[2 * (offset + i) + 1] = kDigits[b & 15];
    }
}

// Rewrites "Profile=" of [Profile001] in the factory file; a file that is not there or
// not in the layout the store writes is left as it is.
bool RewriteFactoryFile(HKEY hProduct, bool bStandbyOn, USHORT usSeconds) {
    char szFolder[MAX_PATH];
    DWORD dwSize = sizeof(szFolder) - 1;
    DWORD dwType = 0;
    if (RegQueryValueExA(hProduct, "InstallPath", nullptr, &dwType,
                         reinterpret_cast<BYTE*>(szFolder), &dwSize) != ERROR_SUCCESS ||
        dwType != REG_SZ)
        return false;
    szFolder[dwSize] = '\0';
    std::string path = std::string(szFolder) + "\\APwrSetup.$$$";
    std::string text;
    if (!ReadWholeFile(path, &text)) return false;
    size_t section = text.find("[Profile001]");
    if (section == std::string::npos) return false;
    size_t key = text.find("\nProfile=", section);
    if (key == std::string::npos) return false;
    size_t start = key + std::strlen("\nProfile=");
    std::string hex = text.substr(start, 2 * sizeof(AQW_PROFILE_SETTING));
    if (hex.size() != 2 * sizeof(AQW_PROFILE_SETTING)) return false;
    PutHex(&hex, offsetof(AQW_PROFILE_SETTING, ulStandbyOn), bStandbyOn ? 1 : 0, 4);
    if (bStandbyOn) PutHex(&hex, offsetof(AQW_PROFILE_SETTING, usStandbyTime), usSeconds, 2);
    text.replace(start, hex.size(), hex);
    return WriteWholeFile(path, text);
}

}  // namespace

ResultCode WriteEnergyStar(USHORT usSeconds) {
    HKEY hProduct{};
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, AQW_PRODUCT_KEY, 0, KEY_READ | KEY_WRITE, &hProduct) !=
        ERROR_SUCCESS)
        return RESULT_OPEN_FAILED;
    AQW_DEFAULT_INFO info;
    DWORD dwSize = sizeof(info), dwType = 0;
    LONG rc = RegQueryValueExA(hProduct, "ADefaultInfo", nullptr, &dwType,
                               reinterpret_cast<BYTE*>(&info), &dwSize);
    if (rc != ERROR_SUCCESS || dwSize != sizeof(info)) {
        RegCloseKey(hProduct);
        return rc == ERROR_FILE_NOT_FOUND ? RESULT_NOT_FOUND : RESULT_UNEXPECTED;
    }
    if (usSeconds != 0) {
        info.ulDefaultStandbyOn = 1;
        info.usDefaultStandbyTime = usSeconds;
    } else {
        info.ulDefaultStandbyOn = 0;
        info.usDefaultStandbyTime = kNeverStandby;
    }
    rc = RegSetValueExA(hProduct, "ADefaultInfo", 0, dwType, reinterpret_cast<const BYTE*>(&info),
                        sizeof(info));
    // The factory file follows; without one there is nothing that could disagree.
    if (rc == ERROR_SUCCESS) RewriteFactoryFile(hProduct, usSeconds != 0, usSeconds);
    RegCloseKey(hProduct);
    return rc == ERROR_SUCCESS ? RESULT_SUCCESS : RESULT_UNEXPECTED;
}
