// Several registry calls made one step with qw::registry::ScopedTransaction.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "RegistryTesting.h"
#include "registry/Registry.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

using registry::ScopedTransaction;

constexpr const char* kScoped = "Software\\Scoped";

// How many of the helper's values V0000.. another process can see now.
int VisibleValues(int count) {
    HKEY key{};
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kScoped, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    int seen = 0;
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "V%04d", i);
        if (!test::ReadBytes(key, name).empty()) ++seen;
    }
    RegCloseKey(key);
    return seen;
}

TEST(ScopedTransaction, AnotherProcessSeesAllOfAWriteScopeOrNothing) {
    test::TestMachine tm;
    test::Writer writer({"scope", kScoped, "50"});
    std::string line;
    ASSERT_TRUE(writer.ReadLine(&line));
    ASSERT_EQ(line, "written");
    // The scope holds the write lock, yet readers go on and see the state before it.
    EXPECT_EQ(VisibleValues(50), 0);
    writer.WriteLine("commit");
    ASSERT_TRUE(writer.ReadLine(&line));
    EXPECT_EQ(line, "committed");
    EXPECT_EQ(writer.Wait(), 0);
    EXPECT_EQ(VisibleValues(50), 50);
}

TEST(ScopedTransaction, AKilledWriterLeavesTheOldStateAndReleasesTheLock) {
    test::TestMachine tm;
    HKEY key = test::MakeKey(HKEY_CURRENT_USER, kScoped);
    ASSERT_EQ(test::SetDword(key, "V0000", 4242), ERROR_SUCCESS);
    {
        test::Writer writer({"scope", kScoped, "50"});
        std::string line;
        ASSERT_TRUE(writer.ReadLine(&line));
        ASSERT_EQ(line, "written");
        writer.Kill();
        EXPECT_EQ(writer.Wait(), -1);
    }
    EXPECT_EQ(VisibleValues(50), 1);
    DWORD old = 0;
    std::string data = test::ReadBytes(key, "V0000");
    ASSERT_EQ(data.size(), 4u);
    std::memcpy(&old, data.data(), 4);
    EXPECT_EQ(old, 4242u);
    // The dead process's write lock went with it.
    ScopedTransaction scope(ScopedTransaction::kWrite);
    ASSERT_EQ(scope.Status(), ERROR_SUCCESS);
    EXPECT_EQ(test::SetDword(key, "V0001", 1), ERROR_SUCCESS);
    EXPECT_EQ(scope.Commit(), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST(ScopedTransaction, AReadScopeKeepsItsSnapshotWhileAnotherProcessWrites) {
    test::TestMachine tm;
    HKEY key = test::MakeKey(HKEY_CURRENT_USER, "Software\\Snap");
    ASSERT_EQ(test::SetDword(key, "Before", 1), ERROR_SUCCESS);
    {
        ScopedTransaction scope(ScopedTransaction::kRead);
        ASSERT_EQ(scope.Status(), ERROR_SUCCESS);
        test::Writer writer({"fill", "Software\\Snap", "N", "3"});
        std::string line;
        ASSERT_TRUE(writer.ReadLine(&line));
        writer.WriteLine("go");
        EXPECT_EQ(writer.Wait(), 0);
        EXPECT_EQ(test::ValueNames(key), std::vector<std::string>{"Before"});
        EXPECT_EQ(scope.Commit(), ERROR_SUCCESS);
    }
    EXPECT_EQ(test::ValueNames(key).size(), 4u);
    RegCloseKey(key);
}

TEST(ScopedTransaction, RollbackTakesBackValuesAndKeysAndTheirHandles) {
    test::TestMachine tm;
    HKEY kept = test::MakeKey(HKEY_CURRENT_USER, "Software\\Kept");
    HKEY made{};
    {
        ScopedTransaction scope(ScopedTransaction::kWrite);
        ASSERT_EQ(scope.Status(), ERROR_SUCCESS);
        ASSERT_EQ(test::SetDword(kept, "Gone", 1), ERROR_SUCCESS);
        made = test::MakeKey(HKEY_CURRENT_USER, "Software\\Kept\\Made");
        ASSERT_EQ(test::SetDword(made, "Gone", 2), ERROR_SUCCESS);
        EXPECT_EQ(test::ValueNames(kept), std::vector<std::string>{"Gone"});
    }
    EXPECT_TRUE(test::ValueNames(kept).empty());
    EXPECT_TRUE(test::Subkeys(kept).empty());
    EXPECT_EQ(test::SetDword(made, "Again", 3), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(made), ERROR_SUCCESS);
    // A key made afterwards may get the taken-back key's number; the old handle is no way in.
    HKEY later = test::MakeKey(HKEY_CURRENT_USER, "Software\\Later");
    EXPECT_EQ(test::SetDword(later, "V", 1), ERROR_SUCCESS);
    EXPECT_EQ(test::SetDword(kept, "Still", 1), ERROR_SUCCESS);
    RegCloseKey(later);
    RegCloseKey(kept);
}

TEST(ScopedTransaction, InnerScopesAreTakenBackAloneAndJoinTheOuterCommit) {
    test::TestMachine tm;
    HKEY key = test::MakeKey(HKEY_CURRENT_USER, "Software\\Nest");
    {
        ScopedTransaction outer(ScopedTransaction::kWrite);
        ASSERT_EQ(test::SetDword(key, "Outer", 1), ERROR_SUCCESS);
        {
            ScopedTransaction dropped(ScopedTransaction::kWrite);
            ASSERT_EQ(dropped.Status(), ERROR_SUCCESS);
            ASSERT_EQ(test::SetDword(key, "Dropped", 2), ERROR_SUCCESS);
        }
        {
            ScopedTransaction kept(ScopedTransaction::kWrite);
            ASSERT_EQ(test::SetDword(key, "Kept", 3), ERROR_SUCCESS);
            EXPECT_EQ(kept.Commit(), ERROR_SUCCESS);
        }
        // A read scope inside a write scope reads the writes made so far.
        {
            ScopedTransaction read(ScopedTransaction::kRead);
            EXPECT_EQ(test::ValueNames(key), (std::vector<std::string>{"Outer", "Kept"}));
        }
        EXPECT_EQ(outer.Commit(), ERROR_SUCCESS);
    }
    EXPECT_EQ(test::ValueNames(key), (std::vector<std::string>{"Outer", "Kept"}));
    RegCloseKey(key);
}

TEST(ScopedTransaction, AWriteScopeCannotOpenInsideAReadScope) {
    test::TestMachine tm;
    ScopedTransaction read(ScopedTransaction::kRead);
    ASSERT_EQ(read.Status(), ERROR_SUCCESS);
    ScopedTransaction write(ScopedTransaction::kWrite);
    EXPECT_EQ(write.Status(), ERROR_INVALID_FUNCTION);
    EXPECT_EQ(write.Commit(), ERROR_INVALID_FUNCTION);
}

TEST(ScopedTransaction, AScopeWithoutAMachineFailsAndCallsFailToo) {
    setenv("QW_MACHINE", "/nonexistent/qw-machine", 1);
    ScopedTransaction scope(ScopedTransaction::kWrite);
    EXPECT_EQ(scope.Status(), ERROR_REGISTRY_IO_FAILED);
    HKEY key{};
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key),
              ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(scope.Commit(), ERROR_REGISTRY_IO_FAILED);
}

TEST(ScopedTransaction, OtherThreadsWaitForTheScopeToEnd) {
    test::TestMachine tm;
    HKEY key = test::MakeKey(HKEY_CURRENT_USER, "Software\\Wait");
    std::atomic<bool> started{false};
    std::string seen = "unset";
    std::thread other;
    {
        ScopedTransaction scope(ScopedTransaction::kWrite);
        ASSERT_EQ(test::SetDword(key, "Uncommitted", 1), ERROR_SUCCESS);
        other = std::thread([&] {
            started = true;
            seen = test::ReadBytes(key, "Uncommitted");
        });
        while (!started) std::this_thread::yield();
    }
    other.join();
    // Its call waited for the rollback; run inside the scope it would have seen the value.
    EXPECT_EQ(seen, "");
    RegCloseKey(key);
}

}  // namespace
}  // namespace qw

namespace qw {
namespace {

// What a read scope of its own reads of V0001 under `path`: the value, or -1 with the code.
long long ReadInScope(HKEY key, LONG* rc = nullptr) {
    ScopedTransaction scope(ScopedTransaction::kRead);
    DWORD data = 0, size = sizeof data;
    LONG got =
        RegQueryValueExA(key, "V0001", nullptr, nullptr, reinterpret_cast<BYTE*>(&data), &size);
    if (rc != nullptr) *rc = got;
    return got == ERROR_SUCCESS ? static_cast<long long>(data) : -1;
}

// Read scopes one after another read a value once while nothing changes; every change
// in between, by another process or by this one, and every write taken back, is seen.
TEST(ScopedTransaction, ReadScopesInARowSeeEveryChangeMadeBetweenThem) {
    test::TestMachine tm;
    HKEY key = test::MakeKey(HKEY_CURRENT_USER, "Software\\Seen");
    ASSERT_EQ(test::SetDword(key, "V0001", 77), ERROR_SUCCESS);
    EXPECT_EQ(ReadInScope(key), 77);
    EXPECT_EQ(ReadInScope(key), 77);

    test::Writer other({"scope", "Software\\Seen", "2"});  // V0001 = 1, once committed
    std::string line;
    ASSERT_TRUE(other.ReadLine(&line));
    EXPECT_EQ(ReadInScope(key), 77);
    other.WriteLine("commit");
    ASSERT_TRUE(other.ReadLine(&line));
    EXPECT_EQ(line, "committed");
    EXPECT_EQ(other.Wait(), 0);
    EXPECT_EQ(ReadInScope(key), 1);

    ASSERT_EQ(test::SetDword(key, "V0001", 5), ERROR_SUCCESS);
    EXPECT_EQ(ReadInScope(key), 5);
    {
        ScopedTransaction write(ScopedTransaction::kWrite);
        ASSERT_EQ(test::SetDword(key, "V0001", 6), ERROR_SUCCESS);
        EXPECT_EQ(ReadInScope(key), 6);  // its own write, inside the write scope
    }                                    // taken back
    EXPECT_EQ(ReadInScope(key), 5);

    test::Writer deleter({"delete", "Software\\Seen"});
    ASSERT_EQ(deleter.Wait(), 0);
    LONG rc = 0;
    EXPECT_EQ(ReadInScope(key, &rc), -1);
    EXPECT_EQ(rc, ERROR_KEY_DELETED);
    RegCloseKey(key);
}

}  // namespace
}  // namespace qw
