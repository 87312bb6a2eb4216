// Keeps a picture of a top-level window's surface as user-NAME.png in the folder that
// QW_SCREENSHOTS names, when it is set, for a person to look at.
#pragma once

#include <windef.h>

#include <string>

namespace qw::test {

void KeepSurface(HWND top, const std::string& name);

}  // namespace qw::test
