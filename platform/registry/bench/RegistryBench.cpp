// The cost of a registry read and write of an 80-byte binary value (a profile's
// settings block), beside the bare SQLite point select and update they are built on;
// and RegEnumKeyExA over a key of 10,000 subkeys, at indexes across it, beside the
// bare SQLite step from one subkey row to the next.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <winerror.h>
#include <winreg.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "registry/Registry.h"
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

// A key with 10,000 subkeys S00000 ..., made in one transaction.
constexpr DWORD kSubkeys = 10000;

HKEY Wide() {
    static HKEY wide = [] {
        Get();
        HKEY key{};
        qw::registry::ScopedTransaction scope(qw::registry::ScopedTransaction::kWrite);
        RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wide", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr);
        for (DWORD i = 0; i < kSubkeys; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "S%05u", static_cast<unsigned>(i));
            HKEY sub{};
            RegCreateKeyExA(key, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr);
            RegCloseKey(sub);
        }
        scope.Commit();
        return key;
    }();
    return wide;
}

bool EnumAt(HKEY key, DWORD index) {
    char name[32];
    DWORD size = sizeof name;
    return RegEnumKeyExA(key, index, name, &size, nullptr, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
}

// The call at the index as an enumerating loop makes it, right after the one before
// (which is not timed).
void RegEnumKeyExA_10000(benchmark::State& state) {
    HKEY key = Wide();
    const DWORD index = static_cast<DWORD>(state.range(0));
    for (auto _ : state) {
        if (index > 0 && !EnumAt(key, index - 1)) state.SkipWithError("RegEnumKeyExA failed");
        auto start = std::chrono::steady_clock::now();
        if (!EnumAt(key, index)) state.SkipWithError("RegEnumKeyExA failed");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// The same index asked on its own, without the one before: counted from the start.
void RegEnumKeyExA_10000_Jump(benchmark::State& state) {
    HKEY key = Wide();
    const DWORD index = static_cast<DWORD>(state.range(0));
    for (auto _ : state)
        if (!EnumAt(key, index)) state.SkipWithError("RegEnumKeyExA failed");
}

// A whole pass over the 10,000, per subkey.
void RegEnumKeyExA_10000_Pass(benchmark::State& state) {
    HKEY key = Wide();
    int64_t calls = 0;
    for (auto _ : state) {
        DWORD i = 0;
        while (EnumAt(key, i)) ++i;
        if (i != kSubkeys) state.SkipWithError("not 10,000 subkeys");
        calls += i;
    }
    state.counters["per_subkey"] = benchmark::Counter(
        static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The bare SQLite step from one subkey row to the next, on the registry's own table.
void SqliteNextSubkey_10000(benchmark::State& state) {
    HKEY key = Wide();
    (void)key;
    auto& b = Get();
    sqlite3* db = nullptr;
    sqlite3_open_v2((b.machine.Dir() / "registry.db").c_str(), &db,
                    SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v3(db,
                       "SELECT name, written FROM reg_key WHERE parent = "
                       "(SELECT id FROM reg_key WHERE folded = 'WIDE') AND folded > ?1 "
                       "ORDER BY folded LIMIT 1",
                       -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    const std::string after = "S04999";
    for (auto _ : state) {
        sqlite3_bind_text(stmt, 1, after.c_str(), -1, SQLITE_STATIC);
        if (sqlite3_step(stmt) != SQLITE_ROW) state.SkipWithError("select failed");
        benchmark::DoNotOptimize(sqlite3_column_text(stmt, 0));
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

BENCHMARK(RegQueryValueExA_80);
BENCHMARK(SqliteSelect_80);
BENCHMARK(RegSetValueExA_80);
BENCHMARK(SqliteUpdate_80);
BENCHMARK(RegEnumKeyExA_10000)->Arg(0)->Arg(5000)->Arg(9999)->UseManualTime();
BENCHMARK(RegEnumKeyExA_10000_Jump)->Arg(0)->Arg(5000)->Arg(9999);
BENCHMARK(RegEnumKeyExA_10000_Pass)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteNextSubkey_10000);

}  // namespace
