#include "desktop/server/ServerLog.h"

#include <time.h>

namespace qw::desktop::server {

bool ServerLog::Open(const std::filesystem::path& path) {
    if (file_ != nullptr) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "ae");
    if (file_ != nullptr) setvbuf(file_, nullptr, _IOLBF, 0);
    return file_ != nullptr;
}

ServerLog::~ServerLog() {
    if (file_ != nullptr) std::fclose(file_);
}

void ServerLog::Write(const std::string& line) {
    if (file_ == nullptr) return;
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local;
    localtime_r(&ts.tv_sec, &local);
    char stamp[32];
    strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(file_, "%s.%03ld %s\n", stamp, ts.tv_nsec / 1000000, line.c_str());
}

}  // namespace qw::desktop::server
