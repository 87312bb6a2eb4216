// Shared by the power tests: machines of the three Windows versions and small readers.
#pragma once

#include <errhandlingapi.h>
#include <powrprof.h>
#include <winreg.h>

#include <string>

#include "testsupport/LastError.h"

namespace qw::test {

inline constexpr const char* kWindows98 =
    "os.platform = windows\nos.major = 4\nos.minor = 10\nos.build = 2222";
inline constexpr const char* kWindows2000 = "os.major = 5\nos.minor = 0\nos.build = 2195";

// The bytes of a registry value, or "(none)".
inline std::string StoredValue(HKEY root, const std::string& key, const char* name) {
    HKEY k{};
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k) != 0) return "(none)";
    char data[512];
    DWORD size = sizeof data;
    LONG rc = RegQueryValueExA(k, name, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(k);
    return rc == 0 ? std::string(data, size) : "(none)";
}

inline SYSTEM_POWER_POLICY InForce(POWER_INFORMATION_LEVEL level) {
    SYSTEM_POWER_POLICY p{};
    CallNtPowerInformation(level, nullptr, 0, &p, sizeof p);
    return p;
}

}  // namespace qw::test
