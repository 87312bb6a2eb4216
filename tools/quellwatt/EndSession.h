// `machine shutdown` ends the logon session before the desktop stops.
#pragma once

#include <filesystem>

namespace qw::cli {

// WM_QUERYENDSESSION, then WM_ENDSESSION (wParam TRUE), to every top-level window of
// the desktop at `socket`; nothing when it is not running.
void EndLogonSession(const std::filesystem::path& socket);

}  // namespace qw::cli
