// quellwatt reg query|add|delete: the machine's registry, in the manner of reg.exe.
// Arguments arrive as UTF-8 and are written in the machine's ANSI code page; what is
// shown is UTF-8 again.
#include <shlwapi.h>
#include <winerror.h>
#include <winreg.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>

#include "Command.h"
#include "kernel/CodePage.h"
#include "kernel/Machine.h"
#include "registry/Registry.h"

namespace qw::cli {
namespace {

// Runs the reg verb: it reads, writes and deletes registry keys and values through the ANSI
// registry calls. Run first requires a current machine and a registry connection, then hands the
// arguments to Query, Add or Delete. Each of these parses the key with ParseKey and the rest with
// Switches before it opens or changes a key. Value names and data stay ANSI bytes inside and
// become UTF-8 when they are printed. Query gathers its Listings through Collect and prints them
// afterwards, so a failure midway leaves no partial output. Problems travel as UsageError or
// Failure exceptions, registry codes by way of Check.
struct Root {
    const char* shortName;
    const char* longName;
    HKEY key;
};

// ParseKey compares these names with upper-cased input, so both spellings must be in capitals
// here. The long name is the one shown, whichever was typed.
const Root kRoots[] = {
    {"HKLM", "HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {"HKCU", "HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKCR", "HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {"HKU", "HKEY_USERS", HKEY_USERS},
    {"HKCC", "HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
};

struct TypeName {
    DWORD type;
    const char* name;
};

// Read in both directions: TypeText goes from number to name, ParseType from name to number. The
// names must be in capitals, since ParseType upper-cases what it looks up.
const TypeName kTypes[] = {
    {REG_NONE, "REG_NONE"},
    {REG_SZ, "REG_SZ"},
    {REG_EXPAND_SZ, "REG_EXPAND_SZ"},
    {REG_BINARY, "REG_BINARY"},
    {REG_DWORD, "REG_DWORD"},
    {REG_DWORD_BIG_ENDIAN, "REG_DWORD_BIG_ENDIAN"},
    {REG_LINK, "REG_LINK"},
    {REG_MULTI_SZ, "REG_MULTI_SZ"},
    {REG_RESOURCE_LIST, "REG_RESOURCE_LIST"},
    {REG_FULL_RESOURCE_DESCRIPTOR, "REG_FULL_RESOURCE_DESCRIPTOR"},
    {REG_RESOURCE_REQUIREMENTS_LIST, "REG_RESOURCE_REQUIREMENTS_LIST"},
    {REG_QWORD, "REG_QWORD"},
};

// Changes ASCII letters only: 'a' is 97 and becomes 65, 'A'. The bytes of multi-byte UTF-8
// characters pass through untouched, whatever the locale.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}

// A type without a name is shown as its number, so 12 gives 0xc. The buffer holds the longest
// case, 0x with eight digits and the terminator.
std::string TypeText(DWORD type) {
    for (const TypeName& t : kTypes)
        if (t.type == type) return t.name;
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", type);
    return buf;
}

// Codes without a text of their own still reach the user as a decimal number, so an unexpected
// failure can be looked up.
std::string ErrorText(LONG rc) {
    switch (rc) {
        case ERROR_FILE_NOT_FOUND:
            return "The system was unable to find the specified registry key or value.";
        case ERROR_ACCESS_DENIED:
            return "Access is denied.";
        case ERROR_INVALID_HANDLE:
            return "This registry root is not kept on the machine.";
        case ERROR_REGISTRY_CORRUPT:
            return "The configuration registry database is corrupt.";
        case ERROR_REGISTRY_IO_FAILED:
            return "The registry database could not be read or written (locked or unreadable).";
        case ERROR_KEY_DELETED:
            return "The key was deleted while in use.";
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_PARAMETER:
            return "Invalid key name.";
        default:
            return "The registry call failed with error " + std::to_string(rc) + ".";
    }
}

// Throws on every code but success. Callers that expect a code in normal running, such as
// ERROR_NO_MORE_ITEMS at the end of a list, must test for it before they come here.
void Check(LONG rc) {
    if (rc != ERROR_SUCCESS) throw Failure(ErrorText(rc));
}

// A conversion that reports failure stops the command, so a key or value is not looked up or
// written under a name other than the one given.
std::string ToAnsi(const std::string& utf8) {
    bool ok = true;
    std::string ansi = codepage::Utf8ToAnsi(utf8, &ok);
    if (!ok)
        throw Failure("'" + utf8 + "' cannot be written in the machine's code page " +
                      std::to_string(codepage::Ansi()));
    return ansi;
}

// One key in two forms: root and subkey go to the registry calls, shown goes to the output. The
// subkey stays empty when only a root was given, which Delete relies on to refuse it.
struct KeyPath {
    HKEY root{};
    std::string subkey;  // ANSI
    std::string shown;   // UTF-8, the root's full name and the subkey as given
};

KeyPath ParseKey(std::string text) {
    // Two leading backslashes name another computer in reg.exe. This is tested before trailing
    // backslashes are stripped, or an argument of backslashes alone would be emptied first.
    if (text.rfind("\\\\", 0) == 0) throw UsageError("remote registries are not supported");
    while (!text.empty() && text.back() == '\\') text.pop_back();
    // Without a backslash, cut is npos and the substr below takes the whole text as the root.
    size_t cut = text.find('\\');
    std::string root = Upper(text.substr(0, cut));
    for (const Root& r : kRoots) {
        if (root != r.shortName && root != r.longName) continue;
        KeyPath path;
        path.root = r.key;
        path.shown = r.longName;
        if (cut != std::string::npos) {
            path.subkey = ToAnsi(text.substr(cut + 1));
            path.shown += "\\" + text.substr(cut + 1);
        }
        return path;
    }
    throw UsageError("'" + text + "' does not start with HKLM, HKCU, HKCR, HKU or HKCC");
}

// Switches such as /v NAME, /f; '-' may stand for '/', and case does not matter.
class Switches {
public:
    // The map known holds each switch in capitals without its slash, and whether it takes a value.
    // For /v Name /f the result is V with Name and F with an empty string.
    Switches(const std::vector<std::string>& args, size_t from,
             const std::map<std::string, bool>& known) {
        for (size_t i = from; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (a.size() < 2 || (a[0] != '/' && a[0] != '-'))
                throw UsageError("unexpected argument '" + a + "'");
            std::string name = Upper(a.substr(1));
            auto it = known.find(name);
            if (it == known.end()) throw UsageError("unknown switch " + a);
            // A repeated switch is refused rather than letting the later one win silently, and
            // since names are upper-cased, /v and -V count as the same.
            if (values_.count(name) != 0) throw UsageError("switch " + a + " given twice");
            std::string value;
            if (it->second) {
                if (i + 1 >= args.size()) throw UsageError("switch " + a + " needs a value");
                // The next argument is taken as it stands, so a value may itself begin with a
                // slash or dash, as in /d -x. The extra step keeps the loop from reading it as a
                // switch.
                value = args[++i];
            }
            values_[name] = value;
        }
    }
    bool Has(const std::string& name) const { return values_.count(name) != 0; }
    // The fallback serves only when the switch is absent. A switch given with an empty value
    // returns that empty value.
    std::string Get(const std::string& name, const std::string& fallback = {}) const {
        auto it = values_.find(name);
        return it == values_.end() ? fallback : it->second;
    }

private:
    std::map<std::string, std::string> values_;
};

// The value name chosen by /v NAME or /ve (the default value), if any.
std::optional<std::string> ValueName(const Switches& sw) {
    if (sw.Has("V") && sw.Has("VE")) throw UsageError("give /v NAME or /ve, not both");
    // The registry knows the default value by an empty name. An empty string here therefore means
    // the default value, while nullopt means that no value was chosen; callers must keep the two
    // apart.
    if (sw.Has("VE")) return std::string();
    if (sw.Has("V")) return ToAnsi(sw.Get("V"));
    return std::nullopt;
}

// Owns one open key handle and closes it on destruction, also when an exception passes. Copying is
// disabled because two copies would close the same handle twice.
class Key {
public:
    Key(HKEY root, const std::string& subkey, REGSAM access) {
        // If the open fails, Check throws out of the constructor and the destructor does not run,
        // so no handle is closed that was never opened.
        Check(RegOpenKeyExA(root, subkey.c_str(), 0, access, &key_));
    }
    // Takes over a handle that the caller has already opened; the caller must not close it as
    // well.
    explicit Key(HKEY key) : key_(key) {}
    ~Key() {
        if (key_) RegCloseKey(key_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY get() const { return key_; }

private:
    HKEY key_{};
};

struct Value {
    std::string name;  // ANSI
    DWORD type = 0;
    // The bytes as stored, terminators included. The string's own length counts, since data may
    // hold zero bytes anywhere.
    std::string data;
};

// The longest name lengths leave out the terminating zero, so the readers below add one for it.
// The data length is a plain byte count.
struct Info {
    DWORD subkeys = 0, maxSubkey = 0, values = 0, maxName = 0, maxData = 0;
};

Info QueryInfo(HKEY key) {
    Info i;
    Check(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &i.subkeys, &i.maxSubkey, nullptr,
                           &i.values, &i.maxName, &i.maxData, nullptr, nullptr));
    return i;
}

// Counts up the index until the registry says there are no more items. The subkey count from
// QueryInfo is not used as the limit, since keys may come and go during the loop.
std::vector<std::string> ReadSubkeys(HKEY key) {
    Info info = QueryInfo(key);
    std::vector<std::string> names;
    std::string buf(info.maxSubkey + 1, '\0');
    for (DWORD i = 0;; ++i) {
        // The size goes in as the room in the buffer and comes back as the length of the name, so
        // it must be set afresh for each call.
        DWORD size = static_cast<DWORD>(buf.size());
        LONG rc = RegEnumKeyExA(key, i, buf.data(), &size, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc == ERROR_MORE_DATA) {  // renamed or added meanwhile: look again
            buf.resize(buf.size() * 2 + 256);
            // Cancels the loop's increment so that the same index is read again. At index 0 the
            // unsigned value wraps round and the increment brings it back to 0.
            --i;
            continue;
        }
        Check(rc);
        names.emplace_back(buf.data(), size);
    }
    return names;
}

std::vector<Value> ReadValues(HKEY key) {
    Info info = QueryInfo(key);
    std::vector<Value> values;
    std::string name(info.maxName + 1, '\0');
    std::string data(info.maxData, '\0');
    for (DWORD i = 0;; ++i) {
        DWORD nameSize = static_cast<DWORD>(name.size());
        // Both sizes are overwritten by the call, with the lengths found, and so are reset for
        // each index.
        DWORD dataSize = static_cast<DWORD>(data.size());
        DWORD type = 0;
        LONG rc = RegEnumValueA(key, i, name.data(), &nameSize, nullptr, &type,
                                reinterpret_cast<BYTE*>(data.data()), &dataSize);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc == ERROR_MORE_DATA) {  // changed meanwhile: look again with room
            name.resize(name.size() * 2 + 256);
            // Doubling alone would not help an empty buffer: with 0 bytes of room and 300
            // reported, the larger of the two gives 300.
            data.resize(std::max<size_t>(data.size() * 2, dataSize));
            --i;
            continue;
        }
        Check(rc);
        // The buffer is as long as the largest data and keeps leftovers of earlier values, so each
        // value is cut to the length reported for it.
        values.push_back(Value{std::string(name.data(), nameSize), type, data.substr(0, dataSize)});
    }
    return values;
}

// ERROR_FILE_NOT_FOUND leaves *value alone.
LONG ReadValue(HKEY key, const std::string& name, Value* value) {
    DWORD type = 0, size = 0;
    // Asked without a buffer, the call gives only the size. The loop then reads with that much
    // room, and goes round again with the new size if the value has grown between the calls.
    LONG rc = RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size);
    while (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA) {
        std::string data(size, '\0');
        rc = RegQueryValueExA(key, name.c_str(), nullptr, &type,
                              reinterpret_cast<BYTE*>(data.data()), &size);
        if (rc == ERROR_SUCCESS) {
            *value = Value{name, type, data.substr(0, size)};
            break;
        }
    }
    // The code is returned, not thrown, because for Collect and Add a missing value is an ordinary
    // outcome.
    return rc;
}

// The strings of a text value, up to its terminator(s).
std::vector<std::string> Strings(const Value& v) {
    std::vector<std::string> out;
    std::string_view rest(v.data);
    // Every type but REG_MULTI_SZ yields exactly one string, empty if there is no data, and
    // DataJson counts on that when it takes the first. Text without a terminator is taken whole.
    if (v.type != REG_MULTI_SZ) {
        out.push_back(codepage::AnsiToUtf8(rest.substr(0, rest.find('\0'))));
        return out;
    }
    while (!rest.empty()) {
        size_t end = rest.find('\0');
        // An empty string ends the list: a, zero, b, zero, zero gives a and b. The npos case below
        // accepts a last string that lacks its terminator.
        if (end == 0) break;
        out.push_back(codepage::AnsiToUtf8(rest.substr(0, end)));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return out;
}

std::string Hex(std::string_view bytes) {
    std::string out;
    char buf[4];
    // The bytes are read as unsigned; a negative char would be widened to eight digits and would
    // not fit the buffer.
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        out += buf;
    }
    return out;
}

// Gives a number only if the type is numeric and the data has exactly its size. A REG_DWORD of
// three bytes gives nothing, and the callers then show it as hexadecimal bytes.
std::optional<unsigned long long> Number(const Value& v) {
    size_t size = v.type == REG_QWORD ? 8 : 4;
    if ((v.type != REG_DWORD && v.type != REG_DWORD_BIG_ENDIAN && v.type != REG_QWORD) ||
        v.data.size() != size)
        return std::nullopt;
    unsigned long long n = 0;
    for (size_t i = 0; i < size; ++i) {
        // Picks the most significant byte first. A REG_DWORD stored as 78 56 34 12 is read from
        // index 3 down to 0 and gives 0x12345678; the big-endian type is read from 0 up.
        size_t at = v.type == REG_DWORD_BIG_ENDIAN ? i : size - 1 - i;
        n = (n << 8) | static_cast<unsigned char>(v.data[at]);
    }
    return n;
}

std::string DataText(const Value& v) {
    if (auto n = Number(v)) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "0x%llx", *n);
        return buf;
    }
    if (v.type == REG_SZ || v.type == REG_EXPAND_SZ || v.type == REG_MULTI_SZ) {
        std::string out;
        // Strings are joined by a visible backslash and 0, two characters and not a zero byte. Add
        // splits at the same mark by default.
        for (const std::string& s : Strings(v)) out += (out.empty() ? "" : "\\0") + s;
        return out;
    }
    return Hex(v.data);
}

// Numbers are decimal here but hexadecimal in DataText: 16 is printed as 16 in JSON and as 0x10 in
// the text listing.
std::string DataJson(const Value& v) {
    if (auto n = Number(v)) return std::to_string(*n);
    if (v.type == REG_SZ || v.type == REG_EXPAND_SZ) return JsonString(Strings(v).front());
    if (v.type == REG_MULTI_SZ) {
        std::string out = "[";
        // A length above 1 means that something follows the opening bracket, so the comma comes
        // before the second string and later ones.
        for (const std::string& s : Strings(v)) out += (out.size() > 1 ? "," : "") + JsonString(s);
        return out + "]";
    }
    return JsonString(Hex(v.data));
}

// For the text listing only; Json keeps the empty name, so a value really named (Default) can be
// told apart there.
std::string ShownName(const std::string& ansi) {
    return ansi.empty() ? "(Default)" : codepage::AnsiToUtf8(ansi);
}

struct Listing {
    std::string path;  // UTF-8
    std::vector<Value> values;
    std::vector<std::string> subkeys;  // ANSI names
    bool unsetDefault = false;         // /ve asked for a default value that is not set
};

void PrintText(const Listing& l, bool withSubkeys) {
    std::cout << l.path << "\n";
    for (const Value& v : l.values)
        std::cout << "    " << ShownName(v.name) << "    " << TypeText(v.type) << "    "
                  << DataText(v) << "\n";
    if (l.unsetDefault) std::cout << "    (Default)    REG_SZ    (value not set)\n";
    std::cout << "\n";
    if (withSubkeys)
        for (const std::string& s : l.subkeys)
            std::cout << l.path << "\\" << codepage::AnsiToUtf8(s) << "\n";
}

// An unset default value has no mark of its own in JSON: the values array is then simply empty.
std::string Json(const Listing& l) {
    std::string out = "{\"key\":" + JsonString(l.path) + ",\"values\":[";
    for (size_t i = 0; i < l.values.size(); ++i) {
        const Value& v = l.values[i];
        out += (i ? "," : "") + std::string("{\"name\":") +
               JsonString(codepage::AnsiToUtf8(v.name)) +
               ",\"type\":" + JsonString(TypeText(v.type)) + ",\"data\":" + DataJson(v) + "}";
    }
    out += "],\"subkeys\":[";
    for (size_t i = 0; i < l.subkeys.size(); ++i)
        out += (i ? "," : "") + JsonString(codepage::AnsiToUtf8(l.subkeys[i]));
    return out + "]}";
}

// Lists the key (and with `recurse` its subtree, depth first in name order). With a
// value name, only keys holding that value, and only it.
void Collect(HKEY key, const std::string& path, const std::optional<std::string>& only,
             bool recurse, std::vector<Listing>* out) {
    Listing l;
    l.path = path;
    // The names are all read before any child is opened, so the recursion below works from a fixed
    // list.
    l.subkeys = ReadSubkeys(key);
    if (!only) {
        l.values = ReadValues(key);
        out->push_back(l);
    } else {
        Value v;
        if (ReadValue(key, *only, &v) == ERROR_SUCCESS) {
            l.values.push_back(v);
            out->push_back(l);
        } else if (!recurse && only->empty()) {
            // Asking for an unset default value of one key still gives a listing, which says so. A
            // missing named value gives none, and Query turns that into an error.
            l.unsetDefault = true;
            out->push_back(l);
        }
    }
    if (!recurse) return;
    for (const std::string& name : l.subkeys) {
        HKEY sub{};
        LONG rc = RegOpenKeyExA(key, name.c_str(), 0, KEY_READ, &sub);
        if (rc == ERROR_FILE_NOT_FOUND) continue;  // deleted meanwhile
        Check(rc);
        // Closes the child when this round ends, even if the call below throws. During the descent
        // one handle per level stays open.
        Key guard(sub);
        Collect(sub, path + "\\" + codepage::AnsiToUtf8(name), only, true, out);
    }
}

int Query(const std::vector<std::string>& args, const Options& options) {
    if (args.size() < 2) throw UsageError("query needs a KEY");
    KeyPath path = ParseKey(args[1]);
    Switches sw(args, 2, {{"V", true}, {"VE", false}, {"S", false}});
    std::optional<std::string> only = ValueName(sw);
    bool recurse = sw.Has("S");
    Key key(path.root, path.subkey, KEY_READ);
    std::vector<Listing> listings;
    Collect(key.get(), path.shown, only, recurse, &listings);
    // A single named value that was not found fails with the usual message, before anything is
    // printed.
    if (only && !recurse && listings.empty()) Check(ERROR_FILE_NOT_FOUND);
    if (options.json) {
        std::cout << "[";
        for (size_t i = 0; i < listings.size(); ++i)
            std::cout << (i ? "," : "") << Json(listings[i]);
        std::cout << "]\n";
        return kOk;
    }
    std::cout << "\n";
    // Subkeys are listed only for a plain query; with /s they have listings of their own, and with
    // a value name only that value is wanted.
    for (const Listing& l : listings) PrintText(l, !recurse && !only);
    if (only && recurse) {
        size_t n = listings.size();
        std::cout << "End of search: " << n << (n == 1 ? " match" : " matches") << " found.\n";
        if (n == 0) return kFailed;
    }
    return kOk;
}

// The reverse of Number: 0x12345678 in four bytes uses the shifts 0, 8, 16, 24 and gives 78 56 34
// 12, or the opposite order for big-endian.
void Append(std::string* out, unsigned long long n, size_t size, bool bigEndian) {
    for (size_t i = 0; i < size; ++i) {
        size_t shift = 8 * (bigEndian ? size - 1 - i : i);
        out->push_back(static_cast<char>((n >> shift) & 0xff));
    }
}

// The bytes that /t TYPE /d DATA stand for.
std::string Encode(DWORD type, const std::string& data, const std::string& separator) {
    std::string out;
    switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ:
            // The terminating zero is part of the stored data, so empty text is still one byte
            // long.
            return ToAnsi(data) + std::string(1, '\0');
        case REG_MULTI_SZ: {
            if (separator.empty()) throw UsageError("/s needs a separator");
            size_t from = 0;
            // With the default separator, a\0b is cut at 1, goes on at 3 and yields a, zero, b,
            // zero; the return adds the zero that ends the list. Empty strings are refused because
            // a reader would take one for that end.
            while (from < data.size()) {
                size_t end = data.find(separator, from);
                if (end == std::string::npos) end = data.size();
                if (end == from) throw UsageError("REG_MULTI_SZ data holds an empty string");
                out += ToAnsi(data.substr(from, end - from)) + std::string(1, '\0');
                from = end == data.size() ? end : end + separator.size();
            }
            return out + std::string(1, '\0');
        }
        case REG_DWORD:
        case REG_DWORD_BIG_ENDIAN:
        case REG_QWORD: {
            bool wide = type == REG_QWORD;
            char* end = nullptr;
            errno = 0;
            // Base 0 lets the prefix decide: 10 is ten, 0x10 is sixteen and 010 is eight.
            unsigned long long n = std::strtoull(data.c_str(), &end, 0);
            // strtoull would turn -1 into the largest number, so a leading minus is refused. The
            // end pointer catches trailing text such as 12x, errno a number beyond 64 bits, and
            // the last test one beyond 32.
            if (data.empty() || data[0] == '-' || *end != '\0' || errno != 0 ||
                (!wide && n > 0xffffffffull))
                throw UsageError("'" + data + "' is not a " + (wide ? "64" : "32") + "-bit number");
            Append(&out, n, wide ? 8 : 4, type == REG_DWORD_BIG_ENDIAN);
            return out;
        }
        default: {
            // All other types take pairs of hexadecimal digits without gaps: 0aff gives the bytes
            // 0A and FF. Checking first keeps stoi below from meeting anything it would throw on.
            if (data.size() % 2 != 0 ||
                data.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                throw UsageError("'" + data + "' is not hexadecimal bytes");
            for (size_t i = 0; i < data.size(); i += 2)
                out.push_back(static_cast<char>(std::stoi(data.substr(i, 2), nullptr, 16)));
            return out;
        }
    }
}

DWORD ParseType(const std::string& text) {
    std::string upper = Upper(text);
    for (const TypeName& t : kTypes)
        if (upper == t.name) return t.type;
    throw UsageError("unknown type '" + text + "'");
}

// Type and data are parsed and encoded before the key is created, so a mistake in them leaves no
// new empty key behind.
int Add(const std::vector<std::string>& args, const Options&) {
    if (args.size() < 2) throw UsageError("add needs a KEY");
    KeyPath path = ParseKey(args[1]);
    Switches sw(args, 2,
                {{"V", true}, {"VE", false}, {"T", true}, {"S", true}, {"D", true}, {"F", false}});
    std::optional<std::string> name = ValueName(sw);
    DWORD type = ParseType(sw.Get("T", "REG_SZ"));
    // Data or a type without a value name is meant for the default value. With none of these
    // switches, only the key is made.
    if (!name && (sw.Has("D") || sw.Has("T"))) name = std::string();  // the default value
    std::string bytes;
    if (name) bytes = Encode(type, sw.Get("D"), sw.Get("S", "\\0"));
    HKEY raw{};
    // Opens the key if it exists and creates it otherwise, so adding an existing key succeeds.
    // Query access is needed beside set access for the test for an existing value.
    Check(RegCreateKeyExA(path.root, path.subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          name ? KEY_QUERY_VALUE | KEY_SET_VALUE : KEY_READ, nullptr, &raw,
                          nullptr));
    Key key(raw);
    if (name) {
        Value existing;
        if (!sw.Has("F") && ReadValue(key.get(), *name, &existing) == ERROR_SUCCESS)
            throw Failure("value " + ShownName(*name) +
                          " exists; give /f to overwrite it (this command never asks)");
        Check(RegSetValueExA(key.get(), name->c_str(), 0, type,
                             reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())));
    }
    std::cout << "The operation completed successfully.\n";
    return kOk;
}

int Delete(const std::vector<std::string>& args, const Options&) {
    if (args.size() < 2) throw UsageError("delete needs a KEY");
    KeyPath path = ParseKey(args[1]);
    Switches sw(args, 2, {{"V", true}, {"VE", false}, {"VA", false}, {"F", false}});
    std::optional<std::string> name = ValueName(sw);
    if (name && sw.Has("VA")) throw UsageError("give /v, /ve or /va, only one");
    // Needed for every form of delete, and tested before any key is opened.
    if (!sw.Has("F")) throw UsageError("delete needs /f (this command never asks before deleting)");
    if (sw.Has("VA")) {
        Key key(path.root, path.subkey, KEY_QUERY_VALUE | KEY_SET_VALUE);
        // ReadValues returns a complete copy before the first deletion. Deleting during the
        // enumeration would shift the indexes and skip values.
        for (const Value& v : ReadValues(key.get()))
            Check(RegDeleteValueA(key.get(), v.name.c_str()));
    } else if (name) {
        Key key(path.root, path.subkey, KEY_SET_VALUE);
        Check(RegDeleteValueA(key.get(), name->c_str()));
    } else {
        // An empty subkey would point the recursive delete at the root itself. SHDeleteKeyA
        // removes the key with everything below it.
        if (path.subkey.empty()) throw UsageError("a registry root cannot be deleted");
        Check(SHDeleteKeyA(path.root, path.subkey.c_str()));
    }
    std::cout << "The operation completed successfully.\n";
    return kOk;
}

int Run(const std::vector<std::string>& args, const Options& options) {
    if (args.empty()) throw UsageError("reg needs a sub-command: query, add or delete");
    std::string error;
    // The machine is checked before the registry and both before the sub-command is looked at, so
    // without a machine even an unknown sub-command reports the machine's error.
    if (Machine::TryCurrent(&error) == nullptr) throw Failure(error);
    if (registry::Connect(&error) != ERROR_SUCCESS) throw Failure(error);
    std::string sub = Upper(args[0]);
    if (sub == "QUERY") return Query(args, options);
    if (sub == "ADD") return Add(args, options);
    if (sub == "DELETE") return Delete(args, options);
    throw UsageError("unknown sub-command '" + args[0] + "'");
}

// Constructed before main runs, which puts the verb in the table. In the usage text a tab parts
// the form from its explanation, and a line that starts with a tab is a note to the form above.
Registration registration{
    {"reg",
     "reg query KEY [/v NAME | /ve] [/s]\ta key's values and subkeys, as reg.exe shows them\n"
     "reg add KEY [/v NAME | /ve] [/t TYPE] [/s SEP] [/d DATA] [/f]\tmake a key, or set a "
     "value (REG_SZ unless /t; /f overwrites)\n"
     "reg delete KEY [/v NAME | /ve | /va] /f\tdelete a key with its subkeys, or its values\n"
     "\tKEY is ROOT\\SUBKEY with ROOT one of HKLM, HKCU, HKCR (or the full names)",
     Run}};

}  // namespace
}  // namespace qw::cli
