// One line of text laid out by pango in a face, measured and drawn as GDI places text:
// each character by its advance, the baseline at the top plus the face's ascent.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <string>
#include <string_view>
#include <vector>

#include "gdi/draw/FontSystem.h"

namespace qw::gdi::text {

class Line {
public:
    Line(const Face& face, std::u16string_view text);
    ~Line();
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    int Width() const { return width_; }
    // Characters that no installed font has, drawn as boxes.
    int UnknownGlyphs() const;
    // The left edge and width of the character at a UTF-16 index.
    void CharacterSpan(size_t index, int* x, int* width) const;
    // Draws with cairo's current source, the baseline at `baseline`.
    void Draw(cairo_t* cr, int x, int baseline) const;

private:
    PangoLayout* layout_;
    std::vector<int> byteOffsets_;  // UTF-8 offset of each UTF-16 index
    int width_ = 0;
};

// The width of a text in a face.
int Width(const Face& face, std::u16string_view text);

}  // namespace qw::gdi::text
