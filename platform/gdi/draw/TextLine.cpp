// Lines of text through pango.
#include "gdi/draw/TextLine.h"

#include <pango/pangocairo.h>

namespace qw::gdi::text {
namespace {

// UTF-16 to UTF-8, noting where each UTF-16 unit starts.
std::string Utf8(std::u16string_view text, std::vector<int>* offsets) {
    std::string out;
    out.reserve(text.size() * 2);
    // The extra last entry maps the index one past the text to the end of the UTF-8, so the table
    // is not empty even for an empty text.
    offsets->assign(text.size() + 1, 0);
    for (size_t i = 0; i < text.size(); ++i) {
        (*offsets)[i] = static_cast<int>(out.size());
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // Both halves of a pair map to the same byte, because nothing is appended between the
            // two offsets. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, four bytes.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
            (*offsets)[i] = static_cast<int>(out.size());
        } else if (c >= 0xD800 && c < 0xE000) {
            // A surrogate without its partner becomes U+FFFD, so the output stays valid UTF-8 for
            // pango.
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // U+0440 gives D1 80: the upper five bits, then the lower six.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    (*offsets)[text.size()] = static_cast<int>(out.size());
    return out;
}

}  // namespace

Line::Line(const Face& face, std::u16string_view text) : layout_(pango_layout_new(Context())) {
    std::string utf8 = Utf8(text, &byteOffsets_);
    pango_layout_set_font_description(layout_, face.description);
    pango_layout_set_attributes(layout_, face.attributes);
    // A line break inside the text is drawn, not obeyed, as TextOut does.
    pango_layout_set_single_paragraph_mode(layout_, TRUE);
    pango_layout_set_auto_dir(layout_, FALSE);
    pango_layout_set_text(layout_, utf8.data(), static_cast<int>(utf8.size()));
    PangoRectangle logical;
    // Extents come in pango units, 1024 to a pixel; PANGO_PIXELS rounds to the nearest pixel.
    pango_layout_get_extents(layout_, nullptr, &logical);
    width_ = PANGO_PIXELS(logical.width);
}

Line::~Line() {
    // This releases the reference taken in the constructor; copying is deleted, so it is released
    // once.
    g_object_unref(layout_);
}

int Line::UnknownGlyphs() const {
    return pango_layout_get_unknown_glyphs_count(layout_);
}

void Line::CharacterSpan(size_t index, int* x, int* width) const {
    PangoRectangle pos;
    // An index past the text falls back to the last offset, the text's end.
    int byte = index < byteOffsets_.size() ? byteOffsets_[index] : byteOffsets_.back();
    // Both edges are rounded before subtracting, so neighbouring characters meet: a character at
    // 5.4 that is 5.4 wide runs from 5 to 11, width 6.
    pango_layout_index_to_pos(layout_, byte, &pos);
    *x = PANGO_PIXELS(pos.x);
    *width = PANGO_PIXELS(pos.x + pos.width) - *x;
}

void Line::Draw(cairo_t* cr, int x, int baseline) const {
    cairo_move_to(cr, x, baseline);
    pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(layout_, 0));
}

int Width(const Face& face, std::u16string_view text) {
    if (text.empty()) return 0;
    return Line(face, text).Width();
}

}  // namespace qw::gdi::text
