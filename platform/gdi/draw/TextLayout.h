// How DrawTextA arranges a text: mnemonic prefixes, lines (at line breaks and, with
// DT_WORDBREAK, between words), and the ellipsis of a line that does not fit.
#pragma once

#include <wintypes.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qw::gdi::text {

struct LaidLine {
    std::u16string text;
    int underline = -1;  // index into text of the mnemonic character, or none
    int width = 0;
};

using Measure = std::function<int(std::u16string_view)>;

// Lays out `text` for a rectangle `width` pixels wide with DrawTextA's `format`.
std::vector<LaidLine> LayOut(std::u16string_view text, UINT format, int width,
                             const Measure& measure);

}  // namespace qw::gdi::text
