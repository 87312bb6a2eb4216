// Several processes and threads on one registry: each call is one atomic step.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "RegistryTesting.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

DWORD ValueCount(HKEY key) {
    DWORD values = 0;
    EXPECT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                               nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    return values;
}

TEST(RegistryConcurrency, TwoProcessesWritingUnderOneKeyAtOnceLoseNothing) {
    test::TestMachine tm;
    test::Writer a({"fill", "Software\\Race", "A", "1000"});
    test::Writer b({"fill", "Software\\Race", "B", "1000"});
    std::string line;
    ASSERT_TRUE(a.ReadLine(&line));
    ASSERT_TRUE(b.ReadLine(&line));
    // Both are connected and hold their key: let them go together.
    a.WriteLine("go");
    b.WriteLine("go");
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);

    HKEY key{};
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Race", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(ValueCount(key), 2000u);
    for (const char* prefix : {"A", "B"}) {
        for (DWORD i = 0; i < 1000; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%s%04u", prefix, i);
            DWORD data = 0, size = sizeof data;
            ASSERT_EQ(RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&data),
                                       &size),
                      ERROR_SUCCESS)
                << name;
            ASSERT_EQ(data, i) << name;
        }
    }
    RegCloseKey(key);
}

TEST(RegistryConcurrency, AWriterKilledInTheMiddleLeavesTheOldOrTheNewValue) {
    test::TestMachine tm;
    constexpr size_t kSize = 1 << 20;  // a write that takes a while
    constexpr int kRounds = 6;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        uint64_t first = static_cast<uint64_t>(round) * 100;
        test::Writer writer(
            {"churn", "Software\\Churn", "Block", std::to_string(kSize), std::to_string(first)});
        std::string line;
        uint64_t lastWritten = 0, lastStarted = 0;
        bool wrote = false;
        auto note = [&](const std::string& l) {
            if (l.rfind("writing ", 0) == 0) lastStarted = std::stoull(l.substr(8));
            if (l.rfind("wrote ", 0) == 0) {
                lastWritten = std::stoull(l.substr(6));
                wrote = true;
            }
        };
        auto clock = std::chrono::steady_clock::now;
        auto start = clock();
        while (writer.ReadLine(&line)) {
            note(line);
            if (lastStarted == first + 1) start = clock();
            if (lastStarted == first + 4) break;
        }
        // Each round kills at another point of a write: a fraction of the time one took.
        auto oneWrite = (clock() - start) / 3;
        std::this_thread::sleep_for(oneWrite * (2 * round + 1) / (2 * kRounds));
        writer.Kill();
        while (writer.ReadLine(&line)) note(line);
        EXPECT_EQ(writer.Wait(), -1);
        ASSERT_TRUE(wrote);

        HKEY key{};
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Churn", 0, KEY_READ, &key),
                  ERROR_SUCCESS);
        DWORD type = 0;
        std::string data = test::ReadBytes(key, "Block", &type);
        RegCloseKey(key);
        ASSERT_EQ(data.size(), kSize);
        uint64_t gen = 0;
        std::memcpy(&gen, data.data(), sizeof gen);
        EXPECT_TRUE(gen == lastWritten || gen == lastStarted)
            << "generation " << gen << ", last written " << lastWritten << ", last started "
            << lastStarted;
        EXPECT_EQ(data.find_first_not_of(static_cast<char>('A' + gen % 26), sizeof gen),
                  std::string::npos);
    }
    test::RawDatabase raw(tm.Dir() / "registry.db");
    EXPECT_EQ(raw.Column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

TEST(RegistryConcurrency, AKeyDeletedByAnotherProcessFailsThroughOpenHandles) {
    test::TestMachine tm;
    HKEY key = test::MakeKey(HKEY_CURRENT_USER, "Software\\Doomed\\Inner");
    ASSERT_EQ(test::SetDword(key, "V", 1), ERROR_SUCCESS);
    test::Writer deleter({"delete", "Software\\Doomed"});
    ASSERT_EQ(deleter.Wait(), 0);
    DWORD data = 0, size = sizeof data;
    EXPECT_EQ(RegQueryValueExA(key, "V", nullptr, nullptr, reinterpret_cast<BYTE*>(&data), &size),
              ERROR_KEY_DELETED);
    EXPECT_EQ(test::SetDword(key, "V", 2), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST(RegistryConcurrency, ThreadsShareTheProcessConnection) {
    test::TestMachine tm;
    HKEY key = test::MakeKey(HKEY_CURRENT_USER, "Software\\Threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            HKEY own = test::MakeKey(HKEY_CURRENT_USER, "Software\\Threads");
            for (int i = 0; i < 250; ++i) {
                std::string name = "T" + std::to_string(t) + "_" + std::to_string(i);
                EXPECT_EQ(test::SetDword(own, name, static_cast<DWORD>(i)), ERROR_SUCCESS);
                EXPECT_EQ(test::ReadBytes(own, name).size(), 4u);
            }
            RegCloseKey(own);
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(ValueCount(key), 1000u);
    RegCloseKey(key);
}

// Processes that meet a registry file nobody has opened yet all wait for the one that
// sets it up, instead of failing on its lock.
TEST(RegistryConcurrency, ProcessesOpeningANewRegistryTogetherAllSucceed) {
    for (int round = 0; round < 5; ++round) {
        test::TestMachine tm;
        std::vector<std::unique_ptr<test::Writer>> writers;
        for (int i = 0; i < 8; ++i) {
            std::string prefix = "P" + std::to_string(i) + "_";
            writers.push_back(std::make_unique<test::Writer>(
                std::vector<std::string>{"fill", "Software\\Fresh", prefix, "1"}));
        }
        for (auto& w : writers) w->WriteLine("go");
        for (auto& w : writers) EXPECT_EQ(w->Wait(), 0) << "round " << round;
    }
}

}  // namespace
}  // namespace qw
