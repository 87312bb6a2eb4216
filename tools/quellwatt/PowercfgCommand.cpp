// quellwatt powercfg /list | /query [N] | /setactive N: the machine's power schemes, in the
// manner of powercfg.exe. A scheme is named by its number or its name. Text in UTF-8.
#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <powrprof.h>
#include <winerror.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>

#include "Command.h"
#include "PowerTexts.h"
#include "kernel/CodePage.h"

namespace qw::cli {
namespace {

struct Scheme {
    UINT id;
    std::string name;  // UTF-8
    std::string description;
    POWER_POLICY policy;
};

BOOLEAN CALLBACK Collect(UINT id, DWORD, LPWSTR name, DWORD, LPWSTR description,
                         PPOWER_POLICY policy, LPARAM param) {
    auto* out = reinterpret_cast<std::vector<Scheme>*>(param);
    out->push_back({id, codepage::WideToUtf8(name), codepage::WideToUtf8(description), *policy});
    return TRUE;
}

std::string Reason(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
            return "not found";
        case ERROR_ACCESS_DENIED:
            return "access is denied";
        case ERROR_INVALID_DATA:
            return "the stored record is damaged";
        default:
            return "error " + std::to_string(error);
    }
}

std::vector<Scheme> Schemes() {
    std::vector<Scheme> schemes;
    if (!EnumPwrSchemes(&Collect, reinterpret_cast<LPARAM>(&schemes)))
        throw Failure("cannot list the power schemes: " + Reason(GetLastError()));
    return schemes;
}

std::optional<UINT> Active() {
    UINT id = 0;
    if (!GetActivePwrScheme(&id)) return std::nullopt;
    return id;
}

// A scheme by number, or by name without regard to case.
const Scheme& Find(const std::vector<Scheme>& schemes, const std::string& which) {
    char* end = nullptr;
    unsigned long n = std::strtoul(which.c_str(), &end, 10);
    bool number = !which.empty() && *end == '\0';
    for (const Scheme& s : schemes)
        if (number ? s.id == n : codepage::EqualNoCaseUtf8(s.name, which)) return s;
    throw Failure("no power scheme " + which);
}

// Standby and hibernation after idleness, as Windows keeps them (idle action, doze).
void IdleTimes(const POWER_ACTION_POLICY& idle, ULONG timeout, ULONG dozeS4, ULONG* standby,
               ULONG* hibernate) {
    *standby = *hibernate = 0;
    if (idle.Action == PowerActionSleep) {
        *standby = timeout;
        if (dozeS4 != 0) *hibernate = timeout + dozeS4;
    } else if (idle.Action == PowerActionHibernate) {
        *hibernate = timeout;
    }
}

std::string Throttle(BYTE mode) {
    switch (mode) {
        case PO_THROTTLE_NONE:
            return "none";
        case PO_THROTTLE_CONSTANT:
            return "constant";
        case PO_THROTTLE_DEGRADE:
            return "degrade";
        case PO_THROTTLE_ADAPTIVE:
            return "adaptive";
        default:
            return "mode " + std::to_string(mode);
    }
}

// The processor scheme where the machine's Windows has one (XP), else the scheme's own.
void Throttles(const Scheme& s, BYTE* ac, BYTE* dc) {
    *ac = s.policy.user.ThrottlePolicyAc;
    *dc = s.policy.user.ThrottlePolicyDc;
    HMODULE powrprof = LoadLibraryA("powrprof.dll");
    if (!powrprof) return;
    auto read = reinterpret_cast<decltype(&ReadProcessorPwrScheme)>(
        GetProcAddress(powrprof, "ReadProcessorPwrScheme"));
    MACHINE_PROCESSOR_POWER_POLICY processor;
    if (read != nullptr && read(s.id, &processor)) {
        *ac = processor.ProcessorPolicyAc.DynamicThrottle;
        *dc = processor.ProcessorPolicyDc.DynamicThrottle;
    }
    FreeLibrary(powrprof);
}

int List(const std::vector<std::string>& args, const Options& options) {
    if (!args.empty()) throw UsageError("/list takes no arguments");
    std::vector<Scheme> schemes = Schemes();
    std::optional<UINT> active = Active();
    if (options.json) {
        std::cout << "{\"active\":" << (active ? std::to_string(*active) : "null")
                  << ",\"schemes\":[";
        for (size_t i = 0; i < schemes.size(); ++i)
            std::cout << (i ? "," : "") << "{\"id\":" << schemes[i].id
                      << ",\"name\":" << JsonString(schemes[i].name) << "}";
        std::cout << "]}\n";
        return kOk;
    }
    for (const Scheme& s : schemes)
        std::cout << s.id << (active == s.id ? "*" : "") << "\t" << s.name << "\n";
    return kOk;
}

using Facts = std::vector<std::pair<std::string, std::string>>;

Facts QueryFacts(const Scheme& s, const GLOBAL_POWER_POLICY& g, bool active) {
    const USER_POWER_POLICY& u = s.policy.user;
    const MACHINE_POWER_POLICY& m = s.policy.mach;
    ULONG standbyAc, hibernateAc, standbyDc, hibernateDc;
    IdleTimes(u.IdleAc, u.IdleTimeoutAc, m.DozeS4TimeoutAc, &standbyAc, &hibernateAc);
    IdleTimes(u.IdleDc, u.IdleTimeoutDc, m.DozeS4TimeoutDc, &standbyDc, &hibernateDc);
    BYTE throttleAc, throttleDc;
    Throttles(s, &throttleAc, &throttleDc);
    Facts f = {
        {"scheme", std::to_string(s.id)},
        {"name", s.name},
        {"description", s.description},
        {"active", active ? "yes" : "no"},
        {"monitor ac", Minutes(u.VideoTimeoutAc)},
        {"monitor dc", Minutes(u.VideoTimeoutDc)},
        {"disk ac", Minutes(u.SpindownTimeoutAc)},
        {"disk dc", Minutes(u.SpindownTimeoutDc)},
        {"standby ac", Minutes(standbyAc)},
        {"standby dc", Minutes(standbyDc)},
        {"hibernate ac", Minutes(hibernateAc)},
        {"hibernate dc", Minutes(hibernateDc)},
        {"power button ac", ButtonAction(g.user.PowerButtonAc)},
        {"power button dc", ButtonAction(g.user.PowerButtonDc)},
        {"sleep button ac", ButtonAction(g.user.SleepButtonAc)},
        {"sleep button dc", ButtonAction(g.user.SleepButtonDc)},
        {"lid ac", ButtonAction(g.user.LidCloseAc)},
        {"lid dc", ButtonAction(g.user.LidCloseDc)},
        {"password on resume", (g.user.GlobalFlags & EnablePasswordLogon) ? "yes" : "no"},
    };
    const std::pair<const char*, int> alarms[] = {{"low", DISCHARGE_POLICY_LOW},
                                                  {"critical", DISCHARGE_POLICY_CRITICAL}};
    for (const auto& [label, index] : alarms) {
        const SYSTEM_POWER_LEVEL& a = g.user.DischargePolicy[index];
        std::string key = std::string(label) + " alarm";
        f.push_back({key, a.Enable ? "on" : "off"});
        f.push_back({key + " level", std::to_string(a.BatteryLevel) + " %"});
        f.push_back({key + " action", ButtonAction(a.PowerPolicy)});
        f.push_back({key + " notify", Notify(a.PowerPolicy.EventCode)});
        f.push_back({key + " program",
                     (a.PowerPolicy.EventCode & POWER_LEVEL_USER_NOTIFY_EXEC) ? "yes" : "no"});
        std::ostringstream flags;
        flags << "0x" << std::hex << a.PowerPolicy.Flags;
        f.push_back({key + " flags", flags.str()});
    }
    f.push_back({"throttle ac", Throttle(throttleAc)});
    f.push_back({"throttle dc", Throttle(throttleDc)});
    return f;
}

int Query(const std::vector<std::string>& args, const Options& options) {
    if (args.size() > 1) throw UsageError("/query takes at most one scheme");
    std::vector<Scheme> schemes = Schemes();
    std::optional<UINT> active = Active();
    std::string which = args.empty() ? "" : args[0];
    if (which.empty()) {
        if (!active) throw Failure("no active power scheme: " + Reason(GetLastError()));
        which = std::to_string(*active);
    }
    const Scheme& s = Find(schemes, which);
    GLOBAL_POWER_POLICY global;
    if (!ReadGlobalPwrPolicy(&global))
        throw Failure("cannot read the global power policy: " + Reason(GetLastError()));
    Facts facts = QueryFacts(s, global, active == s.id);
    if (options.json) {
        std::cout << "{";
        for (size_t i = 0; i < facts.size(); ++i)
            std::cout << (i ? "," : "") << JsonString(facts[i].first) << ":"
                      << JsonString(facts[i].second);
        std::cout << "}\n";
        return kOk;
    }
    for (const auto& [label, value] : facts) std::cout << label << ": " << value << "\n";
    return kOk;
}

int SetActive(const std::vector<std::string>& args, const Options&) {
    if (args.size() != 1) throw UsageError("/setactive needs one scheme");
    std::vector<Scheme> schemes = Schemes();
    const Scheme& s = Find(schemes, args[0]);
    if (!SetActivePwrScheme(s.id, nullptr, nullptr))
        throw Failure("cannot make scheme " + std::to_string(s.id) +
                      " active: " + Reason(GetLastError()));
    return kOk;
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return text;
}

int Run(const std::vector<std::string>& args, const Options& options) {
    if (args.empty()) throw UsageError("expected /list, /query or /setactive");
    std::string option = Lower(args[0]);
    if (!option.empty() && (option[0] == '/' || option[0] == '-')) option.erase(0, 1);
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (option == "list" || option == "l") return List(rest, options);
    if (option == "query" || option == "q") return Query(rest, options);
    if (option == "setactive" || option == "s") return SetActive(rest, options);
    throw UsageError("unknown option " + args[0]);
}

const Registration kPowercfg{{"powercfg",
                              "powercfg /list\tthe power schemes, * after the active one\n"
                              "powercfg /query [N|NAME]\tone scheme's settings (the active one)\n"
                              "powercfg /setactive N|NAME\tmake a scheme the active one",
                              &Run}};

}  // namespace
}  // namespace qw::cli
