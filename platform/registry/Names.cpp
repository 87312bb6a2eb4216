#include "registry/Names.h"

#include <winerror.h>

#include <unordered_map>

#include "kernel/CodePage.h"

namespace qw::registry {
namespace {

bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

}  // namespace

Name NameFromAnsi(std::string_view ansi) {
    if (IsAscii(ansi)) return Name{std::string(ansi), UpperAscii(ansi)};
    // Other names go through iconv twice; the few a program uses are kept per thread.
    thread_local std::unordered_map<std::string, Name> cache;
    auto it = cache.find(std::string(ansi));
    if (it != cache.end()) return it->second;
    if (cache.size() >= 4096) cache.clear();
    std::u16string wide = codepage::AnsiToWide(ansi);
    Name name{codepage::WideToUtf8(wide), codepage::WideToUtf8(codepage::FoldWide(wide))};
    cache.emplace(std::string(ansi), name);
    return name;
}

Name NameFromWide(std::u16string_view wide) {
    return Name{codepage::WideToUtf8(wide), codepage::WideToUtf8(codepage::FoldWide(wide))};
}

std::string AnsiFromUtf8(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    return codepage::Utf8ToAnsi(utf8);
}

LONG SplitPath(const char* path, std::vector<Name>* names) {
    names->clear();
    if (path == nullptr || *path == '\0') return ERROR_SUCCESS;
    std::string_view rest(path);
    if (rest.front() == '\\') return ERROR_BAD_PATHNAME;
    if (rest.back() == '\\') rest.remove_suffix(1);
    while (true) {
        size_t cut = rest.find('\\');
        std::string_view part = rest.substr(0, cut);
        if (part.empty()) return ERROR_INVALID_PARAMETER;
        // Counted in characters: ANSI bytes of a single-byte code page.
        if (part.size() > kMaxKeyNameChars) return ERROR_INVALID_PARAMETER;
        names->push_back(NameFromAnsi(part));
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    return ERROR_SUCCESS;
}

}  // namespace qw::registry
