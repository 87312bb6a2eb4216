#include "kernel/FindPattern.h"

#include <array>
#include <vector>

#include "kernel/CodePage.h"

namespace qw::find {
namespace {

// The file system's DOS wildcards, in characters that no name can hold.
constexpr char kDosStar = '<';
constexpr char kDosQm = '>';
constexpr char kDosDot = '"';

// Upper-case folding of single ANSI characters (the code pages we serve are single-byte).
const std::array<char, 256>& FoldTable() {
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int c = 0; c < 256; ++c) {
            std::string one(1, static_cast<char>(c));
            std::string folded = c == 0 ? one : codepage::FoldAnsi(one);
            t[c] = folded.size() == 1 ? folded[0] : static_cast<char>(c);
        }
        return t;
    }();
    return table;
}

char Fold(char c) {
    return FoldTable()[static_cast<unsigned char>(c)];
}

class Matcher {
public:
    Matcher(std::string_view expression, std::string_view name)
        : e_(expression),
          n_(name),
          lastDot_(name.rfind('.')),
          memo_((e_.size() + 1) * (n_.size() + 1), kUnknown) {}

    bool Match(size_t e, size_t n) {
        int8_t& m = memo_[e * (n_.size() + 1) + n];
        if (m == kUnknown) m = Compute(e, n) ? 1 : 0;
        return m == 1;
    }

private:
    static constexpr int8_t kUnknown = -1;

    bool Compute(size_t e, size_t n) {
        if (e == e_.size()) return n == n_.size();
        bool more = n < n_.size();
        switch (e_[e]) {
            case '*':
                return Match(e + 1, n) || (more && Match(e, n + 1));
            case kDosStar:
                // Any characters, but never past the name's last dot.
                if (Match(e + 1, n)) return true;
                return more && (lastDot_ == std::string_view::npos || n < lastDot_) &&
                       Match(e, n + 1);
            case '?':
                return more && Match(e + 1, n + 1);
            case kDosQm:
                if (!more || n_[n] == '.') {
                    size_t next = e;
                    while (next < e_.size() && e_[next] == kDosQm) ++next;
                    return Match(next, n);
                }
                return Match(e + 1, n + 1);
            case kDosDot:
                if (!more) return Match(e + 1, n);
                return n_[n] == '.' && Match(e + 1, n + 1);
            default:
                return more && Fold(e_[e]) == Fold(n_[n]) && Match(e + 1, n + 1);
        }
    }

    std::string_view e_;
    std::string_view n_;
    size_t lastDot_;
    std::vector<int8_t> memo_;
};

}  // namespace

Pattern::Pattern(std::string_view pattern) {
    expression_.assign(pattern == "*.*" ? std::string_view("*") : pattern);
    if (pattern == "*.*") return;
    for (size_t i = 0; i < expression_.size(); ++i) {
        char& c = expression_[i];
        char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (c == '?')
            c = kDosQm;
        else if (c == '.' && (next == '?' || next == '*' || next == '\0'))
            c = kDosDot;
        else if (c == '*' && next == '.')
            c = kDosStar;
    }
}

bool Pattern::Matches(std::string_view name) const {
    return Matcher(expression_, name).Match(0, 0);
}

}  // namespace qw::find
