#include "Catalogue.h"

#include <errhandlingapi.h>
#include <strings.h>
#include <sysinfoapi.h>
#include <winerror.h>

#include <cstring>

#include "Loadgauge.h"

namespace loadgauge {

const std::vector<std::string>& Objects() {
    static const std::vector<std::string> objects = {"Processor"};
    return objects;
}

const char* FindObject(const std::string& name) {
    for (const std::string& o : Objects())
        if (strcasecmp(o.c_str(), name.c_str()) == 0) return o.c_str();
    return nullptr;
}

const std::vector<CounterInfo>& Counters() {
    static const std::vector<CounterInfo> counters = {
        {"% Processor Time", PERF_100NSEC_TIMER_INV, Counter::ProcessorTime},
        {"% User Time", PERF_100NSEC_TIMER, Counter::UserTime},
        {"% Privileged Time", PERF_100NSEC_TIMER, Counter::PrivilegedTime},
        {"% Idle Time", PERF_100NSEC_TIMER, Counter::IdleTime},
    };
    return counters;
}

const CounterInfo* FindCounter(const std::string& name) {
    for (const CounterInfo& c : Counters())
        if (strcasecmp(c.name, name.c_str()) == 0) return &c;
    return nullptr;
}

const std::vector<std::string>& Instances() {
    static const std::vector<std::string> instances = {"0", "_Total"};
    return instances;
}

bool KnownInstance(const std::string& name) {
    for (const std::string& i : Instances())
        if (strcasecmp(i.c_str(), name.c_str()) == 0) return true;
    return false;
}

bool LocalMachine(LPCSTR name) {
    if (name == nullptr || *name == '\0') return true;
    const char* bare = name;
    if (bare[0] == '\\' && bare[1] == '\\') bare += 2;
    char computer[64] = {};
    DWORD size = sizeof computer;
    if (GetComputerNameA(computer, &size) && strcasecmp(bare, computer) == 0) return true;
    SetLastError(ERROR_BAD_NETPATH);
    return false;
}

void CopyName(const std::string& name, LPSTR buffer) {
    size_t n = std::min<size_t>(name.size(), 255);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
}

}  // namespace loadgauge
