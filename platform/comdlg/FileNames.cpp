#include "FileNames.h"

#include <fileapi.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace qw::comdlg {
namespace {

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool Match(const char* p, const char* n) {
    for (; *p; ++p) {
        if (*p == '*') {
            while (p[1] == '*') ++p;
            if (!p[1]) return true;
            for (const char* s = n; *s; ++s)
                if (Match(p + 1, s)) return true;
            return Match(p + 1, n + std::strlen(n));
        }
        if (!*n) return false;
        if (*p != '?' && Lower(*p) != Lower(*n)) return false;
        ++n;
    }
    return !*n;
}

}  // namespace

std::vector<Filter> ParseFilters(LPCSTR list) {
    std::vector<Filter> out;
    if (!list) return out;
    while (*list) {
        Filter f;
        f.description = list;
        list += f.description.size() + 1;
        if (!*list) {  // a description without patterns ends the list
            out.push_back(f);
            break;
        }
        std::string patterns = list;
        list += patterns.size() + 1;
        size_t start = 0;
        while (start <= patterns.size()) {
            size_t end = patterns.find(';', start);
            if (end == std::string::npos) end = patterns.size();
            std::string one = patterns.substr(start, end - start);
            one.erase(0, one.find_first_not_of(' '));
            if (!one.empty()) f.patterns.push_back(one);
            start = end + 1;
        }
        out.push_back(f);
    }
    return out;
}

bool Matches(const std::string& pattern, const std::string& name) {
    if (pattern == "*.*" || pattern == "*") return true;
    if (Match(pattern.c_str(), name.c_str())) return true;
    // "*." and "name.*" also take a name without an extension, as Windows' do.
    if (name.find('.') == std::string::npos) return Match(pattern.c_str(), (name + ".").c_str());
    return false;
}

bool HasWildcard(const std::string& text) {
    return text.find_first_of("*?") != std::string::npos;
}

std::string Resolve(const std::string& folder, const std::string& typed) {
    std::string path;
    if (typed.size() >= 2 && typed[1] == ':')
        path = typed;
    else if (!typed.empty() && (typed[0] == '\\' || typed[0] == '/'))
        path = folder.substr(0, 2) + typed;
    else
        path = folder + (folder.ends_with('\\') ? "" : "\\") + typed;
    std::replace(path.begin(), path.end(), '/', '\\');
    if (path.size() < 2 || path[1] != ':') return {};
    // The parts after the drive, with "." and ".." taken out.
    std::vector<std::string> parts;
    size_t start = 3;
    if (path.size() < 3 || path[2] != '\\') start = 2;
    while (start < path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        // Windows drops the blanks and dots a name ends with.
        while (!part.empty() && part != "." && part != ".." &&
               (part.back() == ' ' || part.back() == '.'))
            part.pop_back();
        if (part == "..") {
            if (parts.empty()) return {};
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out = path.substr(0, 2) + "\\";
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "\\" : "") + parts[i];
    return out;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('\\');
    if (slash == std::string::npos) return {};
    if (slash <= 2) return path.substr(0, 3);
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtensionOf(const std::string& name) {
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

bool IsFolder(const std::string& path) {
    if (path.size() == 3 && path[1] == ':' && path[2] == '\\') {
        // A drive's root: there when it can be listed.
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA((path + "*").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE) return false;
        FindClose(find);
        return true;
    }
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace qw::comdlg
