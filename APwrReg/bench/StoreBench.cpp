// The store's reads of profiles: EnumProfile over a full store of 128 profiles and
// ReadProfile of one, each reported per profile read; beside them the one bare SQLite
// query that reads the same rows (every profile's five values, in store order).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>

#include "APwrReg.h"
#include "AQWInstall.h"
#include "Setup.h"
#include "kernel/Machine.h"

namespace {

// The factory store and 120 added profiles with full texts: the largest store.
void FillStore() {
    static bool filled = false;
    if (filled) return;
    filled = true;
    InstallAPwrStore(AQW_INSTALL_FOLDER, 0);
    CRegistry store;
    AQW_PROFILE p;
    store.ReadProfile(3, &p);
    std::memset(p.Comment, 'c', sizeof p.Comment - 1);
    std::memset(p.Interlock, 'i', sizeof p.Interlock - 1);
    USHORT id = 0;
    while (store.GetProfileCount() < 128) store.AddProfile(&p, &id);
}

void EnumProfile128(benchmark::State& state) {
    FillStore();
    CRegistry store;
    AQW_PROFILE p;
    int64_t profiles = 0;
    for (auto _ : state) {
        int index = 0;
        while (store.EnumProfile(&index, &p)) ++index;
        if (index != 128) state.SkipWithError("not 128 profiles");
        profiles += index;
    }
    // Seconds per profile ("63u" is 63 microseconds).
    state.counters["per_profile"] = benchmark::Counter(
        static_cast<double>(profiles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(EnumProfile128)->Unit(benchmark::kMillisecond);

// The same rows through one prepared statement on a connection of its own.
void BareQuery128(benchmark::State& state) {
    FillStore();
    sqlite3* db = nullptr;
    sqlite3_open_v2(qw::Machine::Current().RegistryPath().c_str(), &db,
                    SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* stmt = nullptr;
    const char* sql =
        "SELECT p.name, v.name, v.type, v.data FROM reg_key p JOIN reg_value v ON v.key_id = p.id "
        "WHERE p.parent = (SELECT l.id FROM reg_key l WHERE l.folded = 'PROFILELIST') "
        "ORDER BY p.folded, v.id";
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
        state.SkipWithError(sqlite3_errmsg(db));
    AQW_PROFILE p;
    for (auto _ : state) {
        int rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const void* data = sqlite3_column_blob(stmt, 3);
            size_t size = static_cast<size_t>(sqlite3_column_bytes(stmt, 3));
            std::memcpy(&p, data, std::min(size, sizeof p));
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, 0));
            ++rows;
        }
        sqlite3_reset(stmt);
        if (rows != 128 * 5) state.SkipWithError("not 128 profiles of five values");
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}
BENCHMARK(BareQuery128)->Unit(benchmark::kMillisecond);

void ReadProfile(benchmark::State& state) {
    FillStore();
    CRegistry store;
    AQW_PROFILE p;
    USHORT id = static_cast<USHORT>(state.range(0));
    for (auto _ : state)
        if (!store.ReadProfile(id, &p)) state.SkipWithError("ReadProfile failed");
}
BENCHMARK(ReadProfile)->Arg(1)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace
