// The cost of a registry read and write of an 80-byte binary value (a profile's
// settings block), beside the bare SQLite point select and update they are built on.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <winerror.h>
#include <winreg.h>

#include <cstring>
#include <memory>

#include "testsupport/TestMachine.h"

namespace {

constexpr DWORD kSize = 80;

struct Bench {
    qw::test::TestMachine machine;
    HKEY key{};
    sqlite3* bare = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* update = nullptr;

    Bench() {
        BYTE data[kSize] = {1, 0};
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\ARVENTO\\Quellwatt\\ProfileList\\001", 0,
                        nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        RegSetValueExA(key, "Profile", 0, REG_BINARY, data, kSize);

        // The same storage settings as the registry: WAL, no fsync per commit.
        std::string path = (machine.Dir() / "bare.db").string();
        sqlite3_open_v2(path.c_str(), &bare,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_exec(bare,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE t (id INTEGER PRIMARY KEY, v BLOB NOT NULL);"
                     "INSERT INTO t VALUES (1, zeroblob(80));",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v3(bare, "SELECT v FROM t WHERE id = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                           &select, nullptr);
        sqlite3_prepare_v3(bare, "UPDATE t SET v = ?2 WHERE id = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                           &update, nullptr);
    }
    ~Bench() {
        RegCloseKey(key);
        sqlite3_finalize(select);
        sqlite3_finalize(update);
        sqlite3_close(bare);
    }
};

Bench& Get() {
    static auto* bench = new Bench;
    return *bench;
}

void RegQueryValueExA_80(benchmark::State& state) {
    HKEY key = Get().key;
    BYTE data[kSize];
    for (auto _ : state) {
        DWORD type = 0, size = kSize;
        if (RegQueryValueExA(key, "Profile", nullptr, &type, data, &size) != ERROR_SUCCESS) {
            state.SkipWithError("RegQueryValueExA failed");
            break;
        }
        benchmark::DoNotOptimize(data);
    }
}

void SqliteSelect_80(benchmark::State& state) {
    sqlite3_stmt* stmt = Get().select;
    BYTE data[kSize];
    for (auto _ : state) {
        sqlite3_bind_int64(stmt, 1, 1);
        if (sqlite3_step(stmt) != SQLITE_ROW) {
            state.SkipWithError("select failed");
            break;
        }
        std::memcpy(data, sqlite3_column_blob(stmt, 0), sqlite3_column_bytes(stmt, 0));
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(data);
    }
}

void RegSetValueExA_80(benchmark::State& state) {
    HKEY key = Get().key;
    BYTE data[kSize] = {};
    for (auto _ : state) {
        ++data[2];
        if (RegSetValueExA(key, "Profile", 0, REG_BINARY, data, kSize) != ERROR_SUCCESS) {
            state.SkipWithError("RegSetValueExA failed");
            break;
        }
    }
}

void SqliteUpdate_80(benchmark::State& state) {
    sqlite3_stmt* stmt = Get().update;
    BYTE data[kSize] = {};
    for (auto _ : state) {
        ++data[2];
        sqlite3_bind_int64(stmt, 1, 1);
        sqlite3_bind_blob(stmt, 2, data, kSize, SQLITE_STATIC);
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            state.SkipWithError("update failed");
            break;
        }
        sqlite3_reset(stmt);
    }
}

BENCHMARK(RegQueryValueExA_80);
BENCHMARK(SqliteSelect_80);
BENCHMARK(RegSetValueExA_80);
BENCHMARK(SqliteUpdate_80);

}  // namespace
