// The buttons of a message box style and the names of its answers, shared by
// the server, the script of the machine's user and the command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qw::desktop::proto {

// The buttons of `style` (MB_OK ... MB_RETRYCANCEL) in their order on the box;
// empty for a button type Windows does not know.
std::vector<uint32_t> BoxButtons(uint32_t style);
// The button MB_DEFBUTTONn names, the first when the box has fewer.
uint32_t DefaultButton(uint32_t style);
// "IDOK" ... "IDNO" or "1" ... "7".
std::optional<uint32_t> ParseAnswer(std::string_view word);
std::string AnswerName(uint32_t answer);

}  // namespace qw::desktop::proto
