#include "kernel/ShortName.h"

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "kernel/CodePage.h"

namespace qw::shortnames {
namespace {

// Characters that a long name may hold but an 8.3 name may not.
bool IsValid83Char(unsigned char c) {
    if (c >= 0x80) return true;
    if (c <= ' ') return false;
    return std::strchr("\"*+,/:;<=>?[\\]|.", c) == nullptr;
}

// The characters of `part` as they may stand in an alias: blanks and dots dropped,
// the others that 8.3 names refuse made '_', letters upper-cased.
std::string AliasChars(std::string_view part) {
    std::string out;
    for (char ch : part) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == ' ' || c == '.') continue;
        out += IsValid83Char(c) ? ch : '_';
    }
    return codepage::FoldAnsi(out);
}

std::string MakeAlias(const std::string& base, const std::string& ext, unsigned n) {
    std::string tail = "~" + std::to_string(n);
    std::string alias = base.substr(0, std::min(base.size(), 8 - std::min<size_t>(tail.size(), 7)));
    alias += tail;
    if (!ext.empty()) alias += "." + ext;
    return alias;
}

}  // namespace

bool IsValid83(std::string_view ansi) {
    if (ansi.empty() || ansi == "." || ansi == "..") return false;
    size_t dot = ansi.find('.');
    std::string_view base = ansi.substr(0, dot);
    std::string_view ext =
        dot == std::string_view::npos ? std::string_view() : ansi.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string_view::npos && ext.empty()) return false;
    for (std::string_view part : {base, ext})
        for (char c : part)
            if (!IsValid83Char(static_cast<unsigned char>(c))) return false;
    return true;
}

std::vector<Entry> ListFolder(const std::filesystem::path& dir) {
    std::vector<Entry> entries;
    std::vector<std::u16string> keys;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            Entry entry;
            entry.host = e->d_name;
            entry.name = codepage::Utf8ToAnsi(entry.host);
            keys.push_back(codepage::FoldWide(codepage::Utf8ToWide(entry.host)));
            entries.push_back(std::move(entry));
        }
        ::closedir(d);
    }
    // NTFS lists a folder in the order of its upper-cased names.
    std::vector<size_t> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return keys[a] != keys[b] ? keys[a] < keys[b] : entries[a].host < entries[b].host;
    });

    std::unordered_set<std::string> taken;
    for (const Entry& e : entries) taken.insert(codepage::FoldAnsi(e.name));
    // The next number to try for each alias stem, so that a folder of many
    // similar names is numbered in one pass.
    std::unordered_map<std::string, unsigned> next;
    std::vector<Entry> out;
    out.reserve(entries.size());
    for (size_t index : order) {
        Entry& e = entries[index];
        if (!IsValid83(e.name)) {
            std::string_view name = e.name;
            while (!name.empty() && (name.front() == '.' || name.front() == ' '))
                name.remove_prefix(1);
            size_t dot = name.rfind('.');
            std::string base = AliasChars(name.substr(0, dot));
            std::string ext =
                dot == std::string_view::npos ? std::string() : AliasChars(name.substr(dot + 1));
            if (ext.size() > 3) ext.resize(3);
            if (base.empty()) base = "_";
            unsigned& n = next.try_emplace(base.substr(0, 6) + "." + ext, 1).first->second;
            for (;; ++n) {
                std::string candidate = MakeAlias(base, ext, n);
                if (taken.insert(codepage::FoldAnsi(candidate)).second) {
                    e.alias = candidate;
                    ++n;
                    break;
                }
            }
        }
        out.push_back(std::move(e));
    }
    return out;
}

const Entry* Find(const std::vector<Entry>& entries, std::string_view ansi) {
    std::string folded = codepage::FoldAnsi(ansi);
    for (const Entry& e : entries)
        if (codepage::FoldAnsi(e.name) == folded) return &e;
    for (const Entry& e : entries)
        if (!e.alias.empty() && e.alias == folded) return &e;
    return nullptr;
}

bool FindInFolder(const std::filesystem::path& dir, std::string_view ansi, std::string* host) {
    std::string folded = codepage::FoldAnsi(ansi);
    // Two host names that differ only in case: the first in listing order wins.
    std::u16string bestKey;
    bool found = false;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (codepage::FoldAnsi(codepage::Utf8ToAnsi(name)) != folded) continue;
            std::u16string key = codepage::FoldWide(codepage::Utf8ToWide(name));
            if (!found || key < bestKey || (key == bestKey && name < *host)) {
                bestKey = key;
                *host = name;
                found = true;
            }
        }
        ::closedir(d);
    }
    if (found || folded.find('~') == std::string::npos) return found;
    std::vector<Entry> entries = ListFolder(dir);
    if (const Entry* e = Find(entries, ansi)) {
        *host = e->host;
        return true;
    }
    return false;
}

}  // namespace qw::shortnames
