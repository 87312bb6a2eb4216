// quellwatt profiles: the product's profiles as its store holds them, the active one
// marked with "*", and which of them the power sources and peak-shift modes use. A
// profile whose values do not read is named on standard error (exit 1); the rest are
// listed all the same.
#include <errhandlingapi.h>
#include <winerror.h>
#include <winreg.h>

#include <iostream>
#include <string>

#include "APwrReg.h"
#include "Command.h"
#include "StoreLayout.h"
#include "kernel/CodePage.h"

namespace qw::cli {
namespace {

// The name of the profile subkey at `index` of the store's list; empty when there is none.
std::string ProfileKeyAt(int index) {
    HKEY list{};
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, apwrreg::layout::kProfileListKey, 0, KEY_READ, &list) !=
        ERROR_SUCCESS)
        return {};
    char name[256];
    DWORD size = sizeof name;
    LONG rc = RegEnumKeyExA(list, static_cast<DWORD>(index), name, &size, nullptr, nullptr, nullptr,
                            nullptr);
    RegCloseKey(list);
    return rc == ERROR_SUCCESS ? std::string(name, size) : std::string();
}

int Run(const std::vector<std::string>& args, const Options& options) {
    if (!args.empty()) throw UsageError("profiles takes no arguments");
    OpenDll();
    CRegistry store;
    USHORT active = 0, ac = 0, dc = 0, ps1 = 0, ps2 = 0;
    if (!store.GetActiveID(&active)) {
        DWORD error = GetLastError();
        CloseDll();
        throw Failure("the product's settings cannot be read (is it installed?): error " +
                      std::to_string(error));
    }
    store.GetACStandardID(&ac);
    store.GetDCStandardID(&dc);
    store.GetPSProfileID(&ps1, &ps2);
    std::string text, json, unreadable, unreadableJson;
    AQW_PROFILE profile{};
    for (int index = 0;; ++index) {
        if (!store.EnumProfile(&index, &profile)) {
            DWORD error = GetLastError();
            if (error == ERROR_NO_MORE_ITEMS) break;
            // Without the subkey's name the list itself does not read: nothing further will.
            std::string key = ProfileKeyAt(index);
            if (key.empty()) {
                CloseDll();
                throw Failure("the profile list cannot be read: error " + std::to_string(error));
            }
            key = codepage::AnsiToUtf8(key);
            unreadable += std::string(unreadable.empty() ? "" : ", ") + "profile " + key +
                          " (error " + std::to_string(error) + ")";
            unreadableJson += std::string(unreadableJson.empty() ? "" : ",") +
                              "{\"key\":" + JsonString(key) +
                              ",\"error\":" + std::to_string(error) + "}";
            continue;
        }
        USHORT id = profile.Profile.usProfileID;
        std::string name = codepage::AnsiToUtf8(profile.Name);
        std::string roles;
        auto role = [&](bool is, const char* what) {
            if (is) roles += std::string(roles.empty() ? "" : ", ") + what;
        };
        role(id == ac, "mains standard");
        role(id == dc, "battery standard");
        role(id == ps1, "peak shift 1");
        role(id == ps2, "peak shift 2");
        text += std::to_string(id) + (id == active ? "*" : "") + "\t" + name +
                (roles.empty() ? "" : "\t(" + roles + ")") + "\n";
        json += std::string(json.empty() ? "" : ",") + "{\"id\":" + std::to_string(id) +
                ",\"name\":" + JsonString(name) +
                ",\"builtIn\":" + (profile.Profile.ulBuiltIn ? "true" : "false") + "}";
    }
    CloseDll();
    if (options.json)
        std::cout << "{\"active\":" << active << ",\"mains\":" << ac << ",\"battery\":" << dc
                  << ",\"peakShift\":[" << ps1 << "," << ps2 << "],\"profiles\":[" << json
                  << "],\"unreadable\":[" << unreadableJson << "]}\n";
    else
        std::cout << text;
    if (!unreadable.empty()) {
        std::cout.flush();
        throw Failure("cannot read " + unreadable);
    }
    return kOk;
}

Registration registration{
    {"profiles", "profiles\tthe product's profiles; * marks the active one", Run}};

}  // namespace
}  // namespace qw::cli
