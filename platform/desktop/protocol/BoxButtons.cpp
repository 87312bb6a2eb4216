#include "desktop/protocol/BoxButtons.h"

#include <winuser.h>

#include <array>

namespace qw::desktop::proto {
namespace {

constexpr std::array<std::string_view, 8> kNames = {"",        "IDOK",     "IDCANCEL", "IDABORT",
                                                    "IDRETRY", "IDIGNORE", "IDYES",    "IDNO"};

}  // namespace

std::vector<uint32_t> BoxButtons(uint32_t style) {
    switch (style & MB_TYPEMASK) {
        case MB_OK:
            return {IDOK};
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE:
            return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL:
            return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        case MB_RETRYCANCEL:
            return {IDRETRY, IDCANCEL};
        default:
            return {};
    }
}

uint32_t DefaultButton(uint32_t style) {
    std::vector<uint32_t> buttons = BoxButtons(style);
    if (buttons.empty()) return 0;
    size_t index = (style & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons[0];
}

std::optional<uint32_t> ParseAnswer(std::string_view word) {
    for (uint32_t i = 1; i < kNames.size(); ++i)
        if (word == kNames[i]) return i;
    if (word.size() == 1 && word[0] >= '1' && word[0] <= '7') return uint32_t(word[0] - '0');
    return std::nullopt;
}

std::string AnswerName(uint32_t answer) {
    return answer < kNames.size() && answer != 0 ? std::string(kNames[answer])
                                                 : std::to_string(answer);
}

}  // namespace qw::desktop::proto
