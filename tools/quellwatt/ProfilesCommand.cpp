// quellwatt profiles: the product's profiles as its store holds them, the active one
// marked with "*", and which of them the power sources and peak-shift modes use.
#include <errhandlingapi.h>

#include <iostream>
#include <string>

#include "APwrReg.h"
#include "Command.h"
#include "kernel/CodePage.h"

namespace qw::cli {
namespace {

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
    std::string text, json;
    AQW_PROFILE profile{};
    for (int index = 0; store.EnumProfile(&index, &profile); ++index) {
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
                  << "]}\n";
    else
        std::cout << text;
    return kOk;
}

Registration registration{
    {"profiles", "profiles\tthe product's profiles; * marks the active one", Run}};

}  // namespace
}  // namespace qw::cli
