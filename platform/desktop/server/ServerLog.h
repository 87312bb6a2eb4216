// desktopd's log: one line per event worth a look (start, stop, a client dropped).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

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

// 0x and eight hexadecimal digits, for the lines (and the checks of dropped
// clients) that name a handle, a message or flags.
inline std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

}  // namespace qw::desktop::server
