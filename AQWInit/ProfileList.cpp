// Reading and writing the profile list under the product key.
#include <winerror.h>
#include <winreg.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "AQWInstall.h"
#include "Registry.h"

namespace {

constexpr const char kProfileList[] = AQW_PRODUCT_KEY "\\ProfileList";

bool ReadValue(HKEY hKey, const char* pszName, void* pData, DWORD dwSize) {
    DWORD dwRead = dwSize;
    return RegQueryValueExA(hKey, pszName, nullptr, nullptr, static_cast<BYTE*>(pData), &dwRead) ==
           ERROR_SUCCESS;
}

bool WriteText(HKEY hKey, const char* pszName, const char* pszText, size_t cbBuffer) {
    size_t cch = strnlen(pszText, cbBuffer - 1);
    std::string text(pszText, cch);
    return RegSetValueExA(hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(cch + 1)) == ERROR_SUCCESS;
}

}  // namespace

ResultCode ReadProfileList(std::vector<AQW_PROFILE>* pList) {
    pList->clear();
    HKEY hList{};
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProfileList, 0, KEY_READ, &hList) != ERROR_SUCCESS)
        return RESULT_OPEN_FAILED;
    ResultCode result = RESULT_SUCCESS;
    for (DWORD dwIndex = 0;; ++dwIndex) {
        char szName[31];
        DWORD cchName = sizeof(szName);
        LONG rc =
            RegEnumKeyExA(hList, dwIndex, szName, &cchName, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc != ERROR_SUCCESS) {
            result = RESULT_UNEXPECTED;
            break;
        }
        char* pEnd = nullptr;
        long lNumber = std::strtol(szName, &pEnd, 10);
        if (pEnd == szName || *pEnd != '\0' || lNumber < 1) {
            result = RESULT_UNEXPECTED;
            break;
        }
        // The user's own profiles are not the installation's: they are left alone.
        if (lNumber > 8) continue;
        char szSubkey[8];
        std::snprintf(szSubkey, sizeof(szSubkey), "%03ld", lNumber);
        HKEY hProfile{};
        if (RegOpenKeyExA(hList, szSubkey, 0, KEY_READ, &hProfile) != ERROR_SUCCESS) {
            result = RESULT_OPEN_FAILED;
            break;
        }
        AQW_PROFILE profile;
        std::memset(&profile, 0, sizeof(profile));
        bool bRead = ReadValue(hProfile, "Profile", &profile.Profile, sizeof(profile.Profile)) &&
                     ReadValue(hProfile, "Name", profile.Name, sizeof(profile.Name)) &&
                     ReadValue(hProfile, "Comment", profile.Comment, sizeof(profile.Comment)) &&
                     ReadValue(hProfile, "Icon", profile.Icon, sizeof(profile.Icon)) &&
                     ReadValue(hProfile, "Interlock", profile.Interlock, sizeof(profile.Interlock));
        RegCloseKey(hProfile);
        if (!bRead) {
            result = RESULT_UNEXPECTED;
            break;
        }
        pList->push_back(profile);
    }
    RegCloseKey(hList);
    if (result != RESULT_SUCCESS) pList->clear();
    return result;
}

ResultCode WriteProfileList(const std::vector<AQW_PROFILE>& list) {
    for (const AQW_PROFILE& profile : list) {
        char szSubkey[64];
        std::snprintf(szSubkey, sizeof(szSubkey), "%s\\%03u", kProfileList,
                      static_cast<unsigned>(profile.Profile.usProfileID));
        HKEY hProfile{};
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, szSubkey, 0, KEY_WRITE, &hProfile) != ERROR_SUCCESS)
            return RESULT_OPEN_FAILED;
        bool bWritten =
            RegSetValueExA(hProfile, "Profile", 0, REG_BINARY,
                           reinterpret_cast<const BYTE*>(&profile.Profile),
                           sizeof(profile.Profile)) == ERROR_SUCCESS &&
            WriteText(hProfile, "Name", profile.Name, sizeof(profile.Name)) &&
            WriteText(hProfile, "Comment", profile.Comment, sizeof(profile.Comment)) &&
            WriteText(hProfile, "Icon", profile.Icon, sizeof(profile.Icon)) &&
            WriteText(hProfile, "Interlock", profile.Interlock, sizeof(profile.Interlock));
        RegCloseKey(hProfile);
        if (!bWritten) return RESULT_UNEXPECTED;
    }
    return RESULT_SUCCESS;
}
