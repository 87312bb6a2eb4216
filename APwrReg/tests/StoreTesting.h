// Helpers for the store's tests: a machine with the store installed, the raw
// registry values a user would see with reg query, and profiles made in a line.
#pragma once

#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <winerror.h>
#include <winreg.h>

#include <cstring>
#include <map>
#include <string>

#include "APwrReg.h"
#include "Setup.h"
#include "kernel/CodePage.h"
#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace apwrreg::test {

using qw::test::kSentinel;

inline constexpr const char* kInstallPath = "C:\\Program Files\\ARVENTO\\Quellwatt";
inline constexpr const char* kProductKey = "SOFTWARE\\ARVENTO\\Quellwatt";
inline constexpr const char* kProfileList = "SOFTWARE\\ARVENTO\\Quellwatt\\ProfileList";

// ANSI text (code page 1251) of a UTF-8 literal.
inline std::string Ansi(const char* utf8) {
    return qw::codepage::Utf8ToAnsi(utf8);
}

// A fresh machine with the store's factory state, as setup leaves it.
class InstalledMachine {
public:
    explicit InstalledMachine(const std::string& settings = {}) : machine_(settings) {
        EXPECT_NE(InstallAPwrStore(kInstallPath, 0), 0) << GetLastError();
    }
    const qw::test::TestMachine& Machine() const { return machine_; }

private:
    qw::test::TestMachine machine_;
};

struct RawValue {
    DWORD type = 0;
    std::string data;
    bool operator==(const RawValue&) const = default;
};

// A value as stored; type 0 and no data when it cannot be read.
inline RawValue ReadRaw(HKEY root, const std::string& key, const std::string& name) {
    HKEY k{};
    RawValue v;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return v;
    DWORD size = 0;
    if (RegQueryValueExA(k, name.c_str(), nullptr, &v.type, nullptr, &size) == ERROR_SUCCESS) {
        v.data.resize(size);
        RegQueryValueExA(k, name.c_str(), nullptr, &v.type, reinterpret_cast<BYTE*>(v.data.data()),
                         &size);
    }
    RegCloseKey(k);
    return v;
}

inline LONG WriteRaw(HKEY root, const std::string& key, const std::string& name, DWORD type,
                     const void* data, DWORD size) {
    HKEY k{};
    LONG rc = RegOpenKeyExA(root, key.c_str(), 0, KEY_WRITE, &k);
    if (rc != ERROR_SUCCESS) return rc;
    rc = RegSetValueExA(k, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(k);
    return rc;
}

// Every key and value below `key`, by path: what the store holds there, byte for byte.
inline void Dump(HKEY root, const std::string& key, std::map<std::string, RawValue>* out) {
    HKEY k{};
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return;
    (*out)[key + "\\"] = RawValue{};
    char name[512];
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name, type = 0, dataSize = 0;
        if (RegEnumValueA(k, i, name, &size, nullptr, &type, nullptr, &dataSize) != ERROR_SUCCESS)
            break;
        (*out)[key + "\\" + name] = ReadRaw(root, key, name);
    }
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name;
        if (RegEnumKeyExA(k, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        Dump(root, key + "\\" + name, out);
    }
    RegCloseKey(k);
}

// The whole store: the machine-wide and the per-user product keys.
inline std::map<std::string, RawValue> StoreSnapshot() {
    std::map<std::string, RawValue> all;
    Dump(HKEY_LOCAL_MACHINE, kProductKey, &all);
    std::map<std::string, RawValue> user;
    Dump(HKEY_CURRENT_USER, kProductKey, &user);
    for (auto& [path, value] : user) all["HKCU\\" + path] = value;
    return all;
}

inline AQW_PROFILE MakeProfile(const std::string& name, USHORT id = 0) {
    AQW_PROFILE p{};
    p.Profile.usProfileID = id;
    p.Profile.usProcessorLevel = 3;
    p.Profile.usCooling = 1;
    p.Profile.usBrightness = 5;
    p.Profile.usMonitorOffTime = 600;
    std::memcpy(p.Name, name.data(), std::min(name.size(), sizeof p.Name - 1));
    return p;
}

inline bool SameBytes(const AQW_PROFILE& a, const AQW_PROFILE& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace apwrreg::test
