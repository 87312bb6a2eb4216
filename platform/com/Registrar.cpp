// The registration-script interpreter and the resource entry the ATL-like layer calls.
#include "com/Registrar.h"

#include <libloaderapi.h>
#include <objbase.h>
#include <shlwapi.h>
#include <strings.h>
#include <winbase.h>
#include <winreg.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "kernel/CodePage.h"

namespace qw::com {
namespace {

// Turns a registration script into a tree of keys and values, then walks the tree to write it to
// the registry or remove it. Parser descends recursively and takes its tokens from Next, which
// also fills in %NAME% replacements. RunRegistrarScript parses the whole script before it touches
// the registry, so a syntax error or an unknown replacement changes nothing there. Once the walk
// has begun, a failure does not undo earlier steps.
enum class Flag { None, NoRemove, ForceRemove, Delete };

// The text is kept as the script wrote it even for a DWORD; SetValue does the conversion.
struct Value {
    std::string name;
    bool dword = false;
    std::string text;
};

// With no defaultValue the key's default value is left alone, whereas an empty text is written.
struct Key {
    Flag flag = Flag::None;
    std::string name;
    std::optional<Value> defaultValue;
    std::vector<Value> values;
    std::vector<Key> keys;
};

struct Root {
    HKEY hkey;
    std::vector<Key> keys;
};

class Parser {
public:
    Parser(const std::string& text, const std::map<std::string, std::string>& replacements)
        : text_(text), replacements_(replacements) {}

    bool Parse(std::vector<Root>* roots) {
        while (true) {
            std::string word;
            bool quoted;
            // Running out of text is a success only here, between root blocks; inside a body it
            // means a missing brace.
            if (!Next(&word, &quoted)) return true;
            Root root;
            if (!RootKey(word, &root.hkey) || !Expect("{") || !Body(&root.keys, nullptr))
                return false;
            roots->push_back(std::move(root));
        }
    }

private:
    static bool RootKey(const std::string& w, HKEY* h) {
        auto is = [&](const char* a) { return strcasecmp(w.c_str(), a) == 0; };
        if (is("HKCR") || is("HKEY_CLASSES_ROOT"))
            *h = HKEY_CLASSES_ROOT;
        else if (is("HKLM") || is("HKEY_LOCAL_MACHINE"))
            *h = HKEY_LOCAL_MACHINE;
        else if (is("HKCU") || is("HKEY_CURRENT_USER"))
            *h = HKEY_CURRENT_USER;
        else
            return false;
        return true;
    }

    // Keys and values up to the closing brace.
    bool Body(std::vector<Key>* keys, std::vector<Value>* values) {
        while (true) {
            std::string word;
            bool quoted;
            if (!Next(&word, &quoted)) return false;
            if (!quoted && word == "}") return true;
            // Only bare words count as keywords and braces, so a key that is really called val or
            // Delete must be quoted.
            if (!quoted && strcasecmp(word.c_str(), "val") == 0) {
                // Parse passes null for the root's own body, so a value placed directly under HKCR
                // or another root fails the parse.
                if (values == nullptr) return false;
                Value v;
                if (!Next(&v.name, &quoted) || !Expect("=") || !TypedValue(&v)) return false;
                values->push_back(std::move(v));
                continue;
            }
            Key key;
            if (!quoted) {
                if (strcasecmp(word.c_str(), "NoRemove") == 0)
                    key.flag = Flag::NoRemove;
                else if (strcasecmp(word.c_str(), "ForceRemove") == 0)
                    key.flag = Flag::ForceRemove;
                else if (strcasecmp(word.c_str(), "Delete") == 0)
                    key.flag = Flag::Delete;
                if (key.flag != Flag::None && !Next(&word, &quoted)) return false;
            }
            if (!quoted && (word == "{" || word == "}" || word == "=")) return false;
            key.name = word;
            // An optional default value, then an optional body.
            size_t mark = pos_;
            std::string t;
            if (Next(&t, &quoted) && !quoted && t == "=") {
                Value v;
                if (!TypedValue(&v)) return false;
                key.defaultValue = std::move(v);
                mark = pos_;
                // Marking the empty token as quoted keeps it from being taken for a brace. The
                // position then goes back to the mark, and the next pass of the loop reports the
                // failure.
                if (!Next(&t, &quoted)) quoted = true, t.clear();
            }
            if (!quoted && t == "{") {
                if (!Body(&key.keys, &key.values)) return false;
            } else {
                // The token belongs to whatever comes next, so it is given back. In "A = s 'x' B"
                // the mark sits after 'x', B is read and is no brace, and the next pass reads B
                // again as a sibling key.
                pos_ = mark;
            }
            keys->push_back(std::move(key));
        }
    }

    bool TypedValue(Value* v) {
        std::string type, text;
        bool quoted;
        // The type must be bare and the text quoted, as in s 'text' or d '1'; an unquoted number
        // is refused.
        if (!Next(&type, &quoted) || quoted || !Next(&text, &quoted) || !quoted) return false;
        if (type == "s")
            v->dword = false;
        else if (type == "d")
            v->dword = true;
        else
            return false;
        v->text = text;
        return true;
    }

    bool Expect(const char* what) {
        std::string t;
        bool quoted;
        return Next(&t, &quoted) && !quoted && t == what;
    }

    // The next token: { } = a bare word, or a 'quoted' text with its replacements made.
    bool Next(std::string* token, bool* quoted) {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        if (pos_ >= text_.size()) return false;
        token->clear();
        *quoted = false;
        char c = text_[pos_];
        if (c == '{' || c == '}' || c == '=') {
            // A bare GUID name starts with a brace too.
            if (c == '{' && pos_ + 38 <= text_.size() && text_[pos_ + 37] == '}' &&
                text_[pos_ + 9] == '-') {
                // In the 38-character GUID form the first dash is at offset 9, after the brace and
                // eight digits, and the closing brace at offset 37. Any other opening brace starts
                // a block.
                return Word(token);
            }
            token->push_back(c);
            ++pos_;
            return true;
        }
        if (c == '\'') {
            *quoted = true;
            ++pos_;
            std::string raw;
            while (true) {
                if (pos_ >= text_.size()) return false;
                char d = text_[pos_++];
                if (d == '\'') {
                    // Two quotes in a row stand for one: 'it''s' gives it's.
                    if (pos_ < text_.size() && text_[pos_] == '\'') {
                        raw.push_back('\'');
                        ++pos_;
                        continue;
                    }
                    break;
                }
                raw.push_back(d);
            }
            // Replacing only after the closing quote is found means a quote inside a replacement
            // cannot end the token.
            return Replace(raw, token);
        }
        return Word(token);
    }

    bool Word(std::string* token) {
        while (pos_ < text_.size()) {
            char d = text_[pos_];
            if (std::isspace(static_cast<unsigned char>(d)) || d == '=' || d == '\'') break;
            // An opening brace in mid-word is left for the next token, so "Key{" reads as Key and
            // then a brace. A closing brace is taken into the word only if the word began with an
            // opening one, as a GUID does.
            if ((d == '{' && !token->empty()) || d == '}') {
                if (d == '}' && !token->empty() && (*token)[0] == '{') {
                    token->push_back(d);
                    ++pos_;
                }
                break;
            }
            token->push_back(d);
            ++pos_;
        }
        // The word is already cut out, so a replacement with spaces in it stays one token.
        std::string replaced;
        if (!Replace(*token, &replaced)) return false;
        *token = replaced;
        return true;
    }

    bool Replace(const std::string& raw, std::string* out) {
        out->clear();
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '%') {
                out->push_back(raw[i]);
                continue;
            }
            // With MODULE set to C:\a.dll, "%MODULE%,1" becomes "C:\a.dll,1": the scan resumes
            // after the closing percent sign and does not look inside the inserted text. An
            // unpaired percent sign fails the parse.
            size_t end = raw.find('%', i + 1);
            if (end == std::string::npos) return false;
            if (end == i + 1) {
                out->push_back('%');  // %% is one percent sign
            } else {
                auto it = replacements_.find(raw.substr(i + 1, end - i - 1));
                if (it == replacements_.end()) return false;
                *out += it->second;
            }
            i = end;
        }
        return true;
    }

    // Both are references, so the script and the map must outlive the parser.
    const std::string& text_;
    const std::map<std::string, std::string>& replacements_;
    size_t pos_ = 0;
};

bool SetValue(HKEY key, const char* name, const Value& v) {
    if (v.dword) {
        // Base 0 reads the prefix: "16" and "0x10" both give 16, "010" gives 8, and text without
        // digits gives 0.
        DWORD d = DWORD(std::strtoul(v.text.c_str(), nullptr, 0));
        return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&d),
                              sizeof(d)) == ERROR_SUCCESS;
    }
    const std::string ansi = codepage::Utf8ToAnsi(v.text);
    // The size of REG_SZ data includes its terminating null.
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(ansi.c_str()),
                          DWORD(ansi.size() + 1)) == ERROR_SUCCESS;
}

bool DeleteTree(HKEY parent, const std::string& name) {
    // Removes the key with all its subkeys. A key that is already gone counts as success, so a
    // script can be run again.
    LSTATUS rc = SHDeleteKeyA(parent, name.c_str());
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

bool Register(HKEY parent, const Key& k) {
    const std::string name = codepage::Utf8ToAnsi(k.name);
    if (k.flag == Flag::Delete) return DeleteTree(parent, name);
    // ForceRemove begins with an empty key. Without it an existing key is opened, and values the
    // script does not name stay.
    if (k.flag == Flag::ForceRemove && !DeleteTree(parent, name)) return false;
    HKEY h;
    if (RegCreateKeyExA(parent, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h,
                        nullptr) != ERROR_SUCCESS)
        return false;
    bool ok = true;
    if (k.defaultValue) ok = SetValue(h, nullptr, *k.defaultValue);
    // Nothing more is written after the first failure, but control still reaches RegCloseKey.
    for (const Value& v : k.values) ok = ok && SetValue(h, codepage::Utf8ToAnsi(v.name).c_str(), v);
    for (const Key& sub : k.keys) ok = ok && Register(h, sub);
    RegCloseKey(h);
    return ok;
}

bool Unregister(HKEY parent, const Key& k) {
    const std::string name = codepage::Utf8ToAnsi(k.name);
    // Only a NoRemove key survives, and just its listed values and subkeys are treated. Any other
    // key goes with everything below it, named in the script or not: "NoRemove Software { Foo }"
    // deletes Software\Foo and keeps Software.
    if (k.flag != Flag::NoRemove) return DeleteTree(parent, name);
    HKEY h;
    LSTATUS rc = RegOpenKeyExA(parent, name.c_str(), 0, KEY_ALL_ACCESS, &h);
    if (rc == ERROR_FILE_NOT_FOUND) return true;
    if (rc != ERROR_SUCCESS) return false;
    bool ok = true;
    for (const Value& v : k.values) {
        LSTATUS d = RegDeleteValueA(h, codepage::Utf8ToAnsi(v.name).c_str());
        ok = ok && (d == ERROR_SUCCESS || d == ERROR_FILE_NOT_FOUND);
    }
    // The call stands before ok so that the remaining subkeys are still removed after a failure,
    // unlike in Register.
    for (const Key& sub : k.keys) ok = Unregister(h, sub) && ok;
    RegCloseKey(h);
    return ok;
}

}  // namespace

HRESULT RunRegistrarScript(const std::string& script,
                           const std::map<std::string, std::string>& replacements,
                           bool doRegister) {
    std::vector<Root> roots;
    // A script that does not parse gives DISP_E_EXCEPTION; a registry step that fails gives
    // SELFREG_E_CLASS.
    if (!Parser(script, replacements).Parse(&roots)) return DISP_E_EXCEPTION;
    bool ok = true;
    for (const Root& root : roots)
        for (const Key& k : root.keys)
            ok = (doRegister ? Register(root.hkey, k) : Unregister(root.hkey, k)) && ok;
    return ok ? S_OK : SELFREG_E_CLASS;
}

}  // namespace qw::com

// The ATL-like layer's entry (atlbase.h): the module's script resource `id` of type
// "REGISTRY", with %MODULE% its own path.
STDAPI AtlUpdateRegistryFromResourceD(HMODULE module, UINT id, BOOL bRegister) {
    HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), "REGISTRY");
    if (info == nullptr) return HRESULT_FROM_WIN32(GetLastError());
    HGLOBAL data = LoadResource(module, info);
    const void* bytes = data ? LockResource(data) : nullptr;
    if (bytes == nullptr) return HRESULT_FROM_WIN32(GetLastError());
    // Resource data has no terminating null to rely on, so the length comes from SizeofResource.
    std::string script(static_cast<const char*>(bytes), SizeofResource(module, info));
    // A UTF-8 byte order mark would stick to the first word, and RootKey would not recognise it.
    if (script.size() >= 3 && script.compare(0, 3, "\xEF\xBB\xBF") == 0) script.erase(0, 3);
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(module, path, MAX_PATH);
    // A result of MAX_PATH means the path was cut short, and a cut path must not be registered.
    if (n == 0 || n >= MAX_PATH) return E_FAIL;
    // Script text is handled as UTF-8 and converted to ANSI on writing, so the path has to join it
    // as UTF-8.
    return qw::com::RunRegistrarScript(script, {{"MODULE", qw::codepage::AnsiToUtf8(path)}},
                                       bRegister != FALSE);
}
