// Small helpers for the registry tests: keys made and read in one line, the raw
// database for tests of what is stored, and a helper process to talk to.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <winerror.h>
#include <winreg.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kernel/CodePage.h"

namespace qw::test {

// ANSI text of a UTF-8 literal ("Тест" as code page 1251 bytes).
inline std::string Ansi(const char* utf8) {
    return codepage::Utf8ToAnsi(utf8);
}

inline HKEY MakeKey(HKEY root, const std::string& path, REGSAM access = KEY_ALL_ACCESS) {
    HKEY key{};
    LONG rc = RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, access, nullptr, &key, nullptr);
    EXPECT_EQ(rc, ERROR_SUCCESS) << path;
    return key;
}

inline LONG SetText(HKEY key, const std::string& name, const std::string& text) {
    return RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
}

inline LONG SetDword(HKEY key, const std::string& name, DWORD value) {
    return RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value);
}

// The raw bytes of a value, or empty when it cannot be read.
inline std::string ReadBytes(HKEY key, const std::string& name, DWORD* type = nullptr) {
    DWORD size = 0, t = 0;
    if (RegQueryValueExA(key, name.c_str(), nullptr, &t, nullptr, &size) != ERROR_SUCCESS)
        return {};
    std::string data(size, '\0');
    if (RegQueryValueExA(key, name.c_str(), nullptr, &t, reinterpret_cast<BYTE*>(data.data()),
                         &size) != ERROR_SUCCESS)
        return {};
    if (type != nullptr) *type = t;
    data.resize(size);
    return data;
}

// Subkey names of a key in enumeration order (ANSI).
inline std::vector<std::string> Subkeys(HKEY key) {
    std::vector<std::string> names;
    char name[256];
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name;
        if (RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, size);
    }
    return names;
}

inline std::vector<std::string> ValueNames(HKEY key) {
    std::vector<std::string> names;
    char name[256];
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name;
        if (RegEnumValueA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, size);
    }
    return names;
}

// A connection of the test's own to the machine's registry.db.
class RawDatabase {
public:
    explicit RawDatabase(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    }
    ~RawDatabase() { sqlite3_close(db_); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;
    int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    // The first column of each row, as text.
    std::vector<std::string> Column(const char* sql) {
        std::vector<std::string> out;
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr), SQLITE_OK) << sql;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            out.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
        }
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// The helper program beside the test executable, with its stdin and stdout piped.
class Writer {
public:
    explicit Writer(const std::vector<std::string>& args);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    // The next line it printed, without the newline; false at the end of its output.
    bool ReadLine(std::string* line);
    void WriteLine(const std::string& line);
    void Kill();
    int Wait();  // exit code, -1 when killed

private:
    int pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
};

}  // namespace qw::test
