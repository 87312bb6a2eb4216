// GUIDs as the registry writes them: "{9AF1507C-3AF4-438F-81F8-2D258C7A5CB3}".
#pragma once

#include <guiddef.h>

#include <optional>
#include <string>
#include <string_view>

namespace qw::com {

std::string GuidToAnsi(const GUID& guid);
// Braces required, hex digits of either case; nullopt for anything else.
std::optional<GUID> ParseGuid(std::string_view text);

}  // namespace qw::com
