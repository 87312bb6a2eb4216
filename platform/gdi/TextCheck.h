// What tests and diagnostics ask of text that GDI has no call for: whether every
// character of a text has a glyph in the fonts that draw the DC's font.
#pragma once

#include <wingdi.h>

#include <string_view>

namespace qw::gdi {

// The characters of `text` that would be drawn as boxes in the DC's font; -1 for a DC
// that is none.
int UnknownGlyphs(HDC dc, std::u16string_view text);

}  // namespace qw::gdi
