#include "kernel/CodePage.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <unordered_map>

#include "kernel/Machine.h"

namespace qw::codepage {
namespace {

std::string IconvName(unsigned codePage) {
    switch (codePage) {
        case 65001: return "UTF-8";
        case 1200: return "UTF-16LE";
        case 20127: return "ASCII";
        case 932: return "CP932";
        case 866: return "IBM866";
        default: return "CP" + std::to_string(codePage);
    }
}

// One converter per direction and code page, each behind its own lock: iconv_t
// keeps shift state and must not be used by two threads at once.
struct Converter {
    std::mutex lock;
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
};

Converter& Get(const std::string& from, const std::string& to) {
    static std::mutex tableLock;
    static auto* table = new std::unordered_map<std::string, Converter*>;
    std::lock_guard guard(tableLock);
    Converter*& c = (*table)[from + ">" + to];
    if (c == nullptr) {
        c = new Converter;
        c->cd = iconv_open(to.c_str(), from.c_str());
    }
    return *c;
}

// Converts byte by byte through iconv; an unconvertible unit becomes `replacement`.
std::string Convert(std::string_view in, const std::string& from, const std::string& to,
                    size_t unitIn, std::string_view replacement, bool* ok) {
    if (ok) *ok = true;
    std::string out;
    if (in.empty()) return out;
    Converter& c = Get(from, to);
    std::lock_guard guard(c.lock);
    if (c.cd == reinterpret_cast<iconv_t>(-1)) {
        if (ok) *ok = false;
        return out;
    }
    iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    out.resize(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0) {
        size_t r = iconv(c.cd, &src, &srcLeft, &dst, &dstLeft);
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            size_t used = static_cast<size_t>(dst - out.data());
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = out.size() - used;
            continue;
        }
        // EILSEQ or EINVAL: skip one unit of input and put the replacement.
        if (ok) *ok = false;
        size_t skip = std::min(unitIn, srcLeft);
        if (from == "UTF-8") {
            skip = 1;
            while (skip < srcLeft && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
        }
        src += skip;
        srcLeft -= skip;
        if (dstLeft < replacement.size() + 8) {
            size_t used = static_cast<size_t>(dst - out.data());
            out.resize(out.size() * 2 + replacement.size());
            dst = out.data() + used;
            dstLeft = out.size() - used;
        }
        std::copy(replacement.begin(), replacement.end(), dst);
        dst += replacement.size();
        dstLeft -= replacement.size();
        iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(static_cast<size_t>(dst - out.data()));
    return out;
}

std::u16string BytesToU16(const std::string& bytes) {
    std::u16string out(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return out;
}

std::string U16ToBytes(std::u16string_view text) {
    std::string bytes(text.size() * 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<char>(text[i] & 0xff);
        bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return bytes;
}

const char kWideReplacement[] = {static_cast<char>(0xFD), static_cast<char>(0xFF)};

}  // namespace

unsigned Ansi() {
    static const unsigned cp = [] {
        Machine* m = Machine::TryCurrent();
        return m != nullptr ? m->AnsiCodePage() : 1251u;
    }();
    return cp;
}

std::u16string ToWide(std::string_view text, unsigned codePage, bool* ok) {
    return BytesToU16(Convert(text, IconvName(codePage), "UTF-16LE", 1,
                              std::string_view(kWideReplacement, 2), ok));
}

std::string FromWide(std::u16string_view text, unsigned codePage, bool* ok) {
    return Convert(U16ToBytes(text), "UTF-16LE", IconvName(codePage), 2, "?", ok);
}

namespace {

// ASCII text is the same in UTF-8 and in the ANSI code pages we serve: no iconv.
bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

std::u16string AsciiToWide(std::string_view text, bool* ok) {
    if (ok) *ok = true;
    return std::u16string(text.begin(), text.end());
}

}  // namespace

std::u16string AnsiToWide(std::string_view ansi, bool* ok) {
    return IsAscii(ansi) ? AsciiToWide(ansi, ok) : ToWide(ansi, Ansi(), ok);
}
std::string WideToAnsi(std::u16string_view wide, bool* ok) {
    return FromWide(wide, Ansi(), ok);
}
std::string AnsiToUtf8(std::string_view ansi) {
    if (IsAscii(ansi)) return std::string(ansi);
    return Convert(ansi, IconvName(Ansi()), "UTF-8", 1, "\xEF\xBF\xBD", nullptr);
}
std::string Utf8ToAnsi(std::string_view utf8, bool* ok) {
    if (IsAscii(utf8)) {
        if (ok) *ok = true;
        return std::string(utf8);
    }
    return Convert(utf8, "UTF-8", IconvName(Ansi()), 1, "?", ok);
}
std::u16string Utf8ToWide(std::string_view utf8, bool* ok) {
    return IsAscii(utf8) ? AsciiToWide(utf8, ok) : ToWide(utf8, 65001, ok);
}
std::string WideToUtf8(std::u16string_view wide) {
    return FromWide(wide, 65001, nullptr);
}

char16_t UpperWide(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (utf8 == static_cast<locale_t>(nullptr)) return c;
    wint_t up = towupper_l(c, utf8);
    return up <= 0xFFFF ? static_cast<char16_t>(up) : c;
}

std::u16string FoldWide(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) c = UpperWide(c);
    return out;
}

std::string FoldAnsi(std::string_view ansi) {
    bool ascii = true;
    for (char c : ansi)
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    if (ascii) {
        std::string out(ansi);
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        return out;
    }
    return WideToAnsi(FoldWide(AnsiToWide(ansi)));
}

std::string FoldUtf8(std::string_view utf8) {
    return WideToUtf8(FoldWide(Utf8ToWide(utf8)));
}

bool EqualNoCaseAnsi(std::string_view a, std::string_view b) {
    return a.size() == b.size() && FoldAnsi(a) == FoldAnsi(b);
}

bool EqualNoCaseUtf8(std::string_view a, std::string_view b) {
    return FoldUtf8(a) == FoldUtf8(b);
}

}  // namespace qw::codepage
