#include "ProcessorLoad.h"

#include <fstream>
#include <sstream>
#include <string>

namespace loadgauge {

bool ReadCpuTimes(CpuTimes* times) {
    std::ifstream in("/proc/stat");
    std::string line;
    if (!std::getline(in, line)) return false;
    std::istringstream fields(line);
    std::string label;
    uint64_t user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
    fields >> label >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal;
    if (label != "cpu" || fields.fail()) return false;
    times->user = user + nice;
    times->privileged = system + irq + softirq;
    times->idle = idle + iowait;
    times->total = times->user + times->privileged + times->idle + steal;
    return true;
}

int32_t PercentBetween(const CpuTimes& before, const CpuTimes& after, Counter counter) {
    if (after.total <= before.total) return 0;
    uint64_t total = after.total - before.total;
    uint64_t part = 0;
    switch (counter) {
        case Counter::ProcessorTime: {
            uint64_t idle = after.idle - before.idle;
            part = idle >= total ? 0 : total - idle;
            break;
        }
        case Counter::UserTime:
            part = after.user - before.user;
            break;
        case Counter::PrivilegedTime:
            part = after.privileged - before.privileged;
            break;
        case Counter::IdleTime:
            part = after.idle - before.idle;
            break;
    }
    return static_cast<int32_t>(std::min<uint64_t>(100, part * 100 / total));
}

int32_t PercentOfLoad(int32_t load, Counter counter) {
    switch (counter) {
        case Counter::ProcessorTime:
        case Counter::UserTime:
            return load;
        case Counter::PrivilegedTime:
            return 0;
        case Counter::IdleTime:
            return 100 - load;
    }
    return 0;
}

}  // namespace loadgauge
