#include "kernel/CodePage.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <array>
#include <cerrno>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "kernel/Decomposition.h"
#include "kernel/Machine.h"

namespace qw::codepage {
namespace {

struct Page {
    unsigned number;
    const char* iconvName;
    PageKind kind;
};

constexpr PageKind S = PageKind::SingleByte;
constexpr PageKind D = PageKind::DoubleByte;

constexpr Page kPages[] = {
    {437, "IBM437", S},        {737, "CP737", S},
    {775, "CP775", S},         {850, "IBM850", S},
    {852, "IBM852", S},        {855, "IBM855", S},
    {857, "IBM857", S},        {860, "IBM860", S},
    {861, "IBM861", S},        {862, "IBM862", S},
    {863, "IBM863", S},        {864, "IBM864", S},
    {865, "IBM865", S},        {866, "IBM866", S},
    {869, "IBM869", S},        {874, "CP874", S},
    {932, "CP932", D},         {936, "CP936", D},
    {949, "CP949", D},         {950, "CP950", D},
    {1250, "CP1250", S},       {1251, "CP1251", S},
    {1252, "CP1252", S},       {1253, "CP1253", S},
    {1254, "CP1254", S},       {1255, "CP1255", S},
    {1256, "CP1256", S},       {1257, "CP1257", S},
    {1258, "CP1258", S},       {10000, "MACINTOSH", S},
    {10007, "CP10007", S},     {10029, "MAC-CENTRALEUROPE", S},
    {20127, "ASCII", S},       {20866, "KOI8-R", S},
    {21866, "KOI8-U", S},      {28591, "ISO-8859-1", S},
    {28592, "ISO-8859-2", S},  {28593, "ISO-8859-3", S},
    {28594, "ISO-8859-4", S},  {28595, "ISO-8859-5", S},
    {28596, "ISO-8859-6", S},  {28597, "ISO-8859-7", S},
    {28598, "ISO-8859-8", S},  {28599, "ISO-8859-9", S},
    {28605, "ISO-8859-15", S}, {65001, "UTF-8", PageKind::Utf8},
};

const Page* FindPage(unsigned number) {
    for (const Page& p : kPages)
        if (p.number == number) return &p;
    return nullptr;
}

// One converter per direction and code page, each behind its own lock: iconv_t
// keeps shift state and must not be used by two threads at once.
struct Converter {
    std::mutex lock;
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
};

Converter& GetConverter(const char* from, const char* to) {
    static std::mutex tableLock;
    static auto* table = new std::map<std::pair<std::string, std::string>, Converter*>;
    std::lock_guard guard(tableLock);
    Converter*& c = (*table)[{from, to}];
    if (c == nullptr) {
        c = new Converter;
        c->cd = iconv_open(to, from);
    }
    return *c;
}

// Told the rest of the input where iconv stopped, gives the replacement for the
// unit it could not convert and how many input bytes that unit takes.
using InvalidHandler = std::function<std::string(std::string_view rest, size_t* skip)>;

std::string Convert(std::string_view in, const char* from, const char* to,
                    const InvalidHandler& onInvalid, bool* ok) {
    if (ok) *ok = true;
    std::string out;
    if (in.empty()) return out;
    Converter& c = GetConverter(from, to);
    std::lock_guard guard(c.lock);
    if (c.cd == reinterpret_cast<iconv_t>(-1)) {
        if (ok) *ok = false;
        return out;
    }
    iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    out.resize(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    size_t used = 0;
    auto room = [&](size_t more) {
        if (out.size() - used < more) out.resize(out.size() * 2 + more);
    };
    while (srcLeft > 0) {
        char* dst = out.data() + used;
        size_t dstLeft = out.size() - used;
        size_t r = iconv(c.cd, &src, &srcLeft, &dst, &dstLeft);
        used = static_cast<size_t>(dst - out.data());
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            room(out.size());
            continue;
        }
        // EILSEQ, or EINVAL for a sequence cut off at the end of the input.
        if (ok) *ok = false;
        size_t skip = 1;
        std::string replacement = onInvalid(std::string_view(src, srcLeft), &skip);
        skip = std::min(std::max<size_t>(skip, 1), srcLeft);
        src += skip;
        srcLeft -= skip;
        room(replacement.size());
        std::copy(replacement.begin(), replacement.end(), out.data() + used);
        used += replacement.size();
        iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(used);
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

std::string U16Unit(char16_t c) {
    return U16ToBytes(std::u16string_view(&c, 1));
}

// A single-byte page as two tables, built once from iconv.
struct SingleByteTable {
    std::array<char16_t, 256> toWide{};
    std::unordered_map<char16_t, char> fromWide;
};

const SingleByteTable& SingleByte(const Page& page) {
    static std::mutex lock;
    static auto* tables = new std::unordered_map<unsigned, SingleByteTable*>;
    std::lock_guard guard(lock);
    SingleByteTable*& t = (*tables)[page.number];
    if (t != nullptr) return *t;
    t = new SingleByteTable;
    Converter& c = GetConverter(page.iconvName, "UTF-16LE");
    std::lock_guard converterGuard(c.lock);
    for (unsigned b = 0; b < 256; ++b) {
        // Windows' tables give an unassigned byte the code point of the same number;
        // US-ASCII (20127) instead drops the high bit.
        char16_t wide = static_cast<char16_t>(page.number == 20127 ? (b & 0x7F) : b);
        if (c.cd != reinterpret_cast<iconv_t>(-1)) {
            char in = static_cast<char>(b);
            char outBytes[8];
            char* src = &in;
            size_t srcLeft = 1;
            char* dst = outBytes;
            size_t dstLeft = sizeof outBytes;
            iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(c.cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) &&
                dst - outBytes == 2)
                wide = static_cast<char16_t>(static_cast<unsigned char>(outBytes[0]) |
                                             static_cast<unsigned char>(outBytes[1]) << 8);
        }
        t->toWide[b] = wide;
        t->fromWide.emplace(wide, static_cast<char>(b));
    }
    return *t;
}

const char kFffdUtf8[] = "\xEF\xBF\xBD";

std::string Utf8Fallback(std::string_view, size_t* skip) {
    *skip = 2;  // one lone surrogate
    return kFffdUtf8;
}

}  // namespace

unsigned Ansi() {
    static const unsigned cp = [] {
        Machine* m = Machine::TryCurrent();
        return m != nullptr ? m->AnsiCodePage() : 1251u;
    }();
    return cp;
}

unsigned Oem() {
    switch (Ansi()) {
        case 1250:
            return 852;
        case 1251:
            return 866;
        case 1252:
            return 437;
        case 1253:
            return 737;
        case 1254:
            return 857;
        case 1255:
            return 862;
        case 1256:
            return 720;
        case 1257:
            return 775;
        default:
            return Ansi();  // 874, 932, 936, 949, 950 and 1258 are their own
    }
}

unsigned Mac() {
    switch (Ansi()) {
        case 1250:
            return 10029;
        case 1251:
            return 10007;
        default:
            return 10000;
    }
}

std::optional<PageKind> KindOf(unsigned codePage) {
    const Page* p = FindPage(codePage);
    if (p == nullptr) return std::nullopt;
    return p->kind;
}

std::u16string ToWide(std::string_view text, unsigned codePage, bool* ok) {
    const Page* page = FindPage(codePage);
    if (page == nullptr) {
        if (ok) *ok = false;
        return {};
    }
    if (page->kind == PageKind::SingleByte) {
        if (ok) *ok = true;
        const SingleByteTable& t = SingleByte(*page);
        std::u16string out(text.size(), u'\0');
        for (size_t i = 0; i < text.size(); ++i)
            out[i] = t.toWide[static_cast<unsigned char>(text[i])];
        return out;
    }
    InvalidHandler onInvalid;
    if (page->kind == PageKind::Utf8) {
        onInvalid = [](std::string_view rest, size_t* skip) {
            // The lead byte and the continuation bytes that follow it.
            size_t n = 1;
            while (n < rest.size() && n < 4 && (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80)
                ++n;
            *skip = n;
            return U16Unit(0xFFFD);
        };
    } else {
        onInvalid = [](std::string_view, size_t* skip) {
            *skip = 1;
            return U16Unit(0x30FB);
        };
    }
    return BytesToU16(Convert(text, page->iconvName, "UTF-16LE", onInvalid, ok));
}

std::string FromWide(std::u16string_view text, unsigned codePage, const Unmappable& rule,
                     bool* usedDefault) {
    bool used = false;
    std::string out;
    const Page* page = FindPage(codePage);
    if (page == nullptr) {
        used = !text.empty();
    } else if (page->kind == PageKind::SingleByte) {
        const SingleByteTable& t = SingleByte(*page);
        out.reserve(text.size());
        for (char16_t c : text) {
            auto it = t.fromWide.find(c);
            if (it == t.fromWide.end() && rule.bestFit)
                if (auto d = unicode::Decompose(c)) it = t.fromWide.find(d->base);
            if (it != t.fromWide.end()) {
                out += it->second;
            } else {
                out += rule.defaultChar;
                used = true;
            }
        }
    } else if (page->kind == PageKind::Utf8) {
        bool ok = true;
        out = Convert(U16ToBytes(text), "UTF-16LE", "UTF-8", Utf8Fallback, &ok);
        used = !ok;
    } else {
        auto onInvalid = [&](std::string_view rest, size_t* skip) {
            *skip = 2;
            char16_t c = static_cast<char16_t>(static_cast<unsigned char>(rest[0]) |
                                               static_cast<unsigned char>(rest[1]) << 8);
            // Every best-fit base of a Latin letter is ASCII, which these pages have.
            if (rule.bestFit)
                if (auto d = unicode::Decompose(c); d && d->base < 0x80)
                    return std::string(1, static_cast<char>(d->base));
            used = true;
            return std::string(rule.defaultChar);
        };
        bool ok = true;
        out = Convert(U16ToBytes(text), "UTF-16LE", page->iconvName, onInvalid, &ok);
    }
    if (usedDefault) *usedDefault = used;
    return out;
}

std::string FromWide(std::u16string_view text, unsigned codePage, bool* ok) {
    bool used = false;
    std::string out = FromWide(text, codePage, Unmappable{}, &used);
    if (ok) *ok = !used;
    return out;
}

namespace {

// ASCII text is the same in UTF-8 and in the ANSI code pages we serve: no conversion.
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
    return WideToUtf8(AnsiToWide(ansi));
}
std::string Utf8ToAnsi(std::string_view utf8, bool* ok) {
    if (IsAscii(utf8)) {
        if (ok) *ok = true;
        return std::string(utf8);
    }
    bool decoded = true;
    bool encoded = true;
    std::string out = WideToAnsi(Utf8ToWide(utf8, &decoded), &encoded);
    if (ok) *ok = decoded && encoded;
    return out;
}
std::u16string Utf8ToWide(std::string_view utf8, bool* ok) {
    return IsAscii(utf8) ? AsciiToWide(utf8, ok) : ToWide(utf8, 65001, ok);
}
std::string WideToUtf8(std::u16string_view wide) {
    return FromWide(wide, 65001, nullptr);
}

namespace {

locale_t Utf8Locale() {
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return utf8;
}

}  // namespace

char16_t UpperWide(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    if (Utf8Locale() == static_cast<locale_t>(nullptr)) return c;
    wint_t up = towupper_l(c, Utf8Locale());
    return up <= 0xFFFF ? static_cast<char16_t>(up) : c;
}

char16_t LowerWide(char16_t c) {
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    if (Utf8Locale() == static_cast<locale_t>(nullptr)) return c;
    wint_t low = towlower_l(c, Utf8Locale());
    return low <= 0xFFFF ? static_cast<char16_t>(low) : c;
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
