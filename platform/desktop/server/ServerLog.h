// desktopd's log: one line per event worth a look (start, stop, a client dropped).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "kernel/Hex.h"

namespace qw::desktop::server {

class ServerLog {
public:
    ServerLog() = default;  // discards everything until Open()
    ~ServerLog();
    ServerLog(const ServerLog&) = delete;
    ServerLog& operator=(const ServerLog&) = delete;

    // Appends to `path` from now on; false when it cannot be opened.
    bool Open(const std::filesystem::path& path);
    void Write(const std::string& line);

private:
    std::FILE* file_ = nullptr;
};

using qw::Hex;  // the lines (and the checks of dropped clients) name handles, messages, flags

}  // namespace qw::desktop::server
