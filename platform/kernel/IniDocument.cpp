/*
 * Keeps an INI text in two lists: the lines as written, and the settings parsed from them, each
 * setting's line holding its index in the second list. Parse builds both, Get reads the settings,
 * and Text and Save write out the lines. Set has to change both lists together, while
 * RemoveSection filters the lines and parses the rest anew. Section and key names are compared in
 * lower case.
 */
#include "kernel/IniDocument.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace qw {
namespace {

std::string Trim(const std::string& s) {
    // The carriage return counts as a blank, so text with Windows line ends parses the same.
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// A value may carry a trailing comment introduced by " ;" or " #".
std::string StripComment(const std::string& value) {
    // Starts at 1 because the mark needs a blank before it: "red ; note" gives "red", while "a#b"
    // and a value that begins with '#' stay whole.
    for (size_t i = 1; i < value.size(); ++i) {
        if ((value[i] == ';' || value[i] == '#') && (value[i - 1] == ' ' || value[i - 1] == '\t'))
            return Trim(value.substr(0, i));
    }
    return value;
}

// The value that the text after '=' (trimmed) gives: a quoted text ("Ivan #2", with \"
// and \\ inside) as it stands, else the text before a trailing comment. Empty *why
// unless a quoted text is malformed.
std::string ReadValue(const std::string& written, std::string* why) {
    if (written.empty() || written[0] != '"') return StripComment(written);
    std::string value;
    size_t i = 1;
    for (; i < written.size() && written[i] != '"'; ++i) {
        if (written[i] == '\\' && i + 1 < written.size() &&
            (written[i + 1] == '"' || written[i + 1] == '\\'))
            ++i;
        value += written[i];
    }
    if (i >= written.size()) {
        *why = "quoted value without its closing '\"'";
        return {};
    }
    std::string rest = Trim(written.substr(i + 1));
    // A comment may follow the closing quote, even without a blank. For other text the value is
    // still returned, so the caller must look at *why first.
    if (!rest.empty() && rest[0] != ';' && rest[0] != '#')
        *why = "text after the quoted value: '" + rest + "'";
    return value;
}

// How a value is written: as it is when it reads back so, else quoted.
std::string WriteValue(const std::string& value) {
    std::string why;
    // Trim does here what Parse does to the text after '='. So "Ivan #2" gets quotes because it
    // would read back as "Ivan", and a value with a leading blank gets them too; an empty value
    // needs none.
    if (ReadValue(Trim(value), &why) == value && why.empty()) return value;
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

std::string ToLowerAscii(std::string text) {
    // Only A to Z change, whatever the locale; the bytes of other letters stay as they are.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

IniDocument IniDocument::Parse(const std::string& text, const std::string& name) {
    IniDocument doc;
    std::istringstream in(text);
    std::string raw;
    std::string section;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        Line line{raw, -1};
        std::string t = Trim(raw);
        // Throws, so no code after a call to it runs for that line.
        auto fail = [&](const std::string& why) {
            throw IniError(name + ":" + std::to_string(number) + ": " + why);
        };
        if (t.empty() || t[0] == ';' || t[0] == '#') {
            doc.lines_.push_back(line);
            continue;
        }
        if (t[0] == '[') {
            // "[]" is too short and fails here; "[ ]" passes and fails below, once its name is
            // trimmed to nothing.
            if (t.back() != ']' || t.size() < 3) fail("malformed section header '" + t + "'");
            section = ToLowerAscii(Trim(t.substr(1, t.size() - 2)));
            if (section.empty()) fail("empty section name");
            doc.lines_.push_back(line);
            continue;
        }
        size_t eq = t.find('=');
        if (eq == std::string::npos) fail("expected 'key = value', found '" + t + "'");
        if (section.empty()) fail("setting outside of any [section]");
        std::string key = ToLowerAscii(Trim(t.substr(0, eq)));
        if (key.empty()) fail("empty key");
        // A section may be opened more than once, but its keys count together: the same key in a
        // later block is still a duplicate.
        for (const Entry& e : doc.entries_)
            if (e.section == section && e.key == key)
                fail("'" + key + "' given twice in [" + section + "] (first on line " +
                     std::to_string(e.line) + ")");
        std::string why;
        std::string value = ReadValue(Trim(t.substr(eq + 1)), &why);
        if (!why.empty()) fail(key + ": " + why);
        line.entry = static_cast<int>(doc.entries_.size());
        doc.entries_.push_back({section, key, value, number});
        doc.lines_.push_back(line);
    }
    return doc;
}

IniDocument IniDocument::Load(const std::string& path) {
    // Binary mode keeps carriage returns in the stored lines, so untouched lines are written back
    // with them.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw IniError(path + ": cannot read: " + std::strerror(errno));
    std::stringstream buffer;
    buffer << in.rdbuf();
    return Parse(buffer.str(), path);
}

std::vector<std::string> IniDocument::Sections() const {
    std::vector<std::string> out;
    // In the order of the text; a section opened twice is listed twice.
    for (const Line& l : lines_) {
        std::string t = Trim(l.text);
        if (!t.empty() && t[0] == '[') out.push_back(ToLowerAscii(Trim(t.substr(1, t.size() - 2))));
    }
    return out;
}

std::optional<std::string> IniDocument::Get(const std::string& section,
                                            const std::string& key) const {
    std::string s = ToLowerAscii(section), k = ToLowerAscii(key);
    for (const Entry& e : entries_)
        if (e.section == s && e.key == k) return e.value;
    return std::nullopt;
}

void IniDocument::Set(const std::string& section, const std::string& key,
                      const std::string& value) {
    // A line break would split the setting into two lines when the text is parsed again.
    if (value.find_first_of("\r\n") != std::string::npos)
        throw IniError(section + "." + key + ": the value holds a line break");
    std::string s = ToLowerAscii(section), k = ToLowerAscii(key);
    const std::string text = k + " = " + WriteValue(value);
    for (Line& l : lines_) {
        if (l.entry < 0) continue;
        Entry& e = entries_[l.entry];
        if (e.section == s && e.key == k) {
            e.value = value;
            // The whole line is written anew, including its key in lower case; a comment at the
            // end of this line goes, other lines are untouched.
            l.text = text;
            return;
        }
    }
    // Append after the last line of the section, or start the section at the end.
    int insertAt = -1;
    std::string current;
    // Blank lines do not move the position: after "[a]", "x = 1", "" and "[b]", a new key of a
    // goes to index 2, before the blank line. If the section has several blocks, the last one gets
    // it.
    for (size_t i = 0; i < lines_.size(); ++i) {
        std::string t = Trim(lines_[i].text);
        if (!t.empty() && t[0] == '[') current = ToLowerAscii(Trim(t.substr(1, t.size() - 2)));
        if (current == s && !t.empty()) insertAt = static_cast<int>(i) + 1;
    }
    if (insertAt < 0) {
        if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back({"", -1});
        lines_.push_back({"[" + s + "]", -1});
        insertAt = static_cast<int>(lines_.size());
    }
    int entry = static_cast<int>(entries_.size());
    entries_.push_back({s, k, value, 0});
    lines_.insert(lines_.begin() + insertAt, Line{text, entry});
}

bool IniDocument::RemoveSection(const std::string& section) {
    std::string s = ToLowerAscii(section);
    std::vector<std::string> kept;
    bool inside = false, found = false;
    for (const Line& l : lines_) {
        std::string t = Trim(l.text);
        if (!t.empty() && t[0] == '[') {
            // Everything up to the next header belongs to the section, comments included, and each
            // block of that name is dropped.
            inside = ToLowerAscii(Trim(t.substr(1, t.size() - 2))) == s;
            if (inside) {
                found = true;
                if (!kept.empty() && Trim(kept.back()).empty()) kept.pop_back();
            }
        }
        if (!inside) kept.push_back(l.text);
    }
    if (!found) return false;
    // Parsing again rebuilds the entries, their indexes and their line numbers to match the lines
    // that are left.
    std::string text;
    for (const std::string& k : kept) text += k + "\n";
    *this = Parse(text, "ini text");
    return true;
}

std::string IniDocument::Text() const {
    std::string out;
    // Each line gets a line feed, so a text whose last line had none gains one.
    for (const Line& l : lines_) out += l.text + "\n";
    return out;
}

void IniDocument::Save(const std::string& path) const {
    // The process number keeps two processes that save the same file from writing to one temporary
    // file.
    std::string tmp = path + ".tmp" + std::to_string(getpid());
    std::string text = Text();
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw IniError(tmp + ": cannot write: " + std::strerror(errno));
    size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on from `done`; a call interrupted
    // by a signal is simply repeated.
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Saved first, as close and unlink may change errno before the message is made.
            int err = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            throw IniError(tmp + ": cannot write: " + std::strerror(err));
        }
        done += static_cast<size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    // The temporary file is in the same directory, so the rename swaps the file in one step: a
    // reader finds the old text or the new one, never a part.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        throw IniError(path + ": cannot replace: " + std::strerror(err));
    }
}

}  // namespace qw
