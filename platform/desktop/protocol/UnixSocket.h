// Unix stream sockets named by a path of any length: a path too long for
// sockaddr_un is reached through its directory's /proc/self/fd entry.
#pragma once

#include <filesystem>
#include <string>

namespace qw::desktop {

// A connected, blocking, close-on-exec socket; -1 (errno set) when nobody listens.
// With timeoutMs > 0, a listener whose queue of connections stays full that long
// fails it with EAGAIN (a server that stopped taking them).
int ConnectUnix(const std::filesystem::path& path, int timeoutMs = 0);
// A listening socket bound at `path`; -1 with *error when it cannot be made.
int ListenUnix(const std::filesystem::path& path, std::string* error);

}  // namespace qw::desktop
