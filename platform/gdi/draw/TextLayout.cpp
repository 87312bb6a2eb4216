// DrawTextA's rules for lines, words, prefixes and ellipses.
#include "gdi/draw/TextLayout.h"

#include <wingdi.h>

namespace qw::gdi::text {
namespace {

// Windows' ellipsis is three full stops.
constexpr std::u16string_view kEllipsis = u"...";

struct Marked {
    std::u16string text;
    int underline = -1;
};

// "&x" underlines x and "&&" is a plain "&"; the last mnemonic is the one underlined.
Marked StripPrefixes(std::u16string_view text, UINT format) {
    Marked m;
    if (format & DT_NOPREFIX) {
        m.text = text;
        return m;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            m.text += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'&') {
            m.text += u'&';
            ++i;
            continue;
        }
        if (i + 1 < text.size() && !(format & DT_HIDEPREFIX))
            m.underline = static_cast<int>(m.text.size());
    }
    return m;
}

struct Span {
    size_t begin;
    size_t end;
};

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t';
}

size_t TrimEnd(std::u16string_view text, size_t begin, size_t end) {
    while (end > begin && IsSpace(text[end - 1])) --end;
    return end;
}

// Greedy word wrapping of one paragraph [begin, end). A word wider than the line is
// broken between characters, unless an ellipsis will cut it.
void Wrap(std::u16string_view text, Span paragraph, int width, bool breakWords,
          const Measure& measure, std::vector<Span>* lines) {
    size_t start = paragraph.begin;
    if (start == paragraph.end) {
        lines->push_back(paragraph);
        return;
    }
    while (start < paragraph.end) {
        size_t fitted = start;  // end of the last whole word that fits
        size_t pos = start;
        while (pos < paragraph.end) {
            size_t wordEnd = pos;
            while (wordEnd < paragraph.end && IsSpace(text[wordEnd])) ++wordEnd;
            while (wordEnd < paragraph.end && !IsSpace(text[wordEnd])) ++wordEnd;
            size_t candidate = TrimEnd(text, start, wordEnd);
            if (measure(text.substr(start, candidate - start)) > width) break;
            fitted = wordEnd;
            pos = wordEnd;
        }
        size_t lineEnd = fitted;
        if (lineEnd == start) {
            // Not even the first word fits.
            size_t wordEnd = start;
            while (wordEnd < paragraph.end && !IsSpace(text[wordEnd])) ++wordEnd;
            if (!breakWords || wordEnd == start) {
                lineEnd = wordEnd == start ? start + 1 : wordEnd;
            } else {
                size_t n = 1;
                while (start + n < wordEnd && measure(text.substr(start, n + 1)) <= width) ++n;
                lineEnd = start + n;
            }
        }
        lines->push_back({start, TrimEnd(text, start, lineEnd)});
        start = lineEnd;
        while (start < paragraph.end && IsSpace(text[start])) ++start;
    }
}

// The longest prefix of `line` that fits with an ellipsis after it: between characters
// (DT_END_ELLIPSIS) or, when a word boundary allows, after a whole word.
size_t EllipsisCut(std::u16string_view line, int width, bool atWord, const Measure& measure) {
    auto fits = [&](size_t n) {
        std::u16string s(line.substr(0, n));
        s += kEllipsis;
        return measure(s) <= width;
    };
    if (atWord) {
        for (size_t n = line.size(); n > 0; --n) {
            if (!IsSpace(line[n - 1]) && n < line.size() && IsSpace(line[n])) {
                if (fits(n)) return n;
            }
        }
    }
    // Binary search on the number of characters kept.
    size_t lo = 0, hi = line.size();
    while (lo < hi) {
        size_t mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

}  // namespace

std::vector<LaidLine> LayOut(std::u16string_view input, UINT format, int width,
                             const Measure& measure) {
    Marked marked = StripPrefixes(input, format);
    std::u16string_view text = marked.text;

    std::vector<Span> paragraphs;
    if (format & DT_SINGLELINE) {
        paragraphs.push_back({0, text.size()});
    } else {
        size_t begin = 0;
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == u'\r' || text[i] == u'\n') {
                paragraphs.push_back({begin, i});
                if (i < text.size() && text[i] == u'\r' && i + 1 < text.size() &&
                    text[i + 1] == u'\n')
                    ++i;
                begin = i + 1;
            }
        }
    }

    bool ellipsis = format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS);
    std::vector<Span> spans;
    for (const Span& p : paragraphs) {
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
            Wrap(text, p, width, !ellipsis, measure, &spans);
        else
            spans.push_back(p);
    }

    std::vector<LaidLine> lines;
    for (size_t i = 0; i < spans.size(); ++i) {
        const Span& s = spans[i];
        LaidLine line;
        line.text = text.substr(s.begin, s.end - s.begin);
        if (marked.underline >= static_cast<int>(s.begin) &&
            marked.underline < static_cast<int>(s.end))
            line.underline = marked.underline - static_cast<int>(s.begin);
        line.width = measure(line.text);
        // An ellipsis replaces what does not fit: with DT_END_ELLIPSIS only at the end of
        // the text (a word cut earlier is cut without one), with DT_WORD_ELLIPSIS anywhere.
        bool last = i + 1 == spans.size();
        bool cut = line.width > width &&
                   ((format & DT_WORD_ELLIPSIS) || ((format & DT_END_ELLIPSIS) && last));
        if (ellipsis && cut) {
            size_t keep = EllipsisCut(line.text, width, format & DT_WORD_ELLIPSIS, measure);
            line.text.resize(keep);
            line.text += kEllipsis;
            if (line.underline >= static_cast<int>(keep)) line.underline = -1;
            line.width = measure(line.text);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace qw::gdi::text
