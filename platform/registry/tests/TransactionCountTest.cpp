#include <gtest/gtest.h>
#include <winerror.h>
#include <winreg.h>

#include "registry/Registry.h"
#include "registry/tests/RegistryTesting.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

// What one call adds to the counts.
template <class F>
registry::TransactionCounts Cost(F&& call) {
    registry::TransactionCounts before = registry::Transactions();
    call();
    registry::TransactionCounts after = registry::Transactions();
    return {after.total - before.total, after.writes - before.writes};
}

TEST(TransactionCounts, EachCallThatReachesTheDatabaseIsOneAndWritesAreCountedApart) {
    test::TestMachine tm;
    HKEY key = test::MakeKey(HKEY_CURRENT_USER, "Software\\Counted");
    registry::TransactionCounts set = Cost([&] { EXPECT_EQ(test::SetDword(key, "v", 7), 0); });
    EXPECT_EQ(set.total, 1u);
    EXPECT_EQ(set.writes, 1u);
    registry::TransactionCounts query = Cost([&] {
        DWORD value = 0, size = sizeof value;
        EXPECT_EQ(
            RegQueryValueExA(key, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
    });
    EXPECT_EQ(query.total, 1u);
    EXPECT_EQ(query.writes, 0u);
    // Closing a handle and refusing a bad argument never reach the database.
    registry::TransactionCounts close = Cost([&] {
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
        EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    });
    EXPECT_EQ(close.total, 0u);
    EXPECT_EQ(close.writes, 0u);
}

TEST(TransactionCounts, AScopeIsOneTransactionWithAllItsCalls) {
    test::TestMachine tm;
    HKEY key = test::MakeKey(HKEY_CURRENT_USER, "Software\\Counted");
    registry::TransactionCounts scoped = Cost([&] {
        registry::ScopedTransaction scope(registry::ScopedTransaction::kWrite);
        EXPECT_EQ(test::SetDword(key, "a", 1), 0);
        EXPECT_EQ(test::SetDword(key, "b", 2), 0);
        EXPECT_EQ(scope.Commit(), ERROR_SUCCESS);
    });
    EXPECT_EQ(scoped.total, 1u);
    EXPECT_EQ(scoped.writes, 1u);
    RegCloseKey(key);
}

}  // namespace
}  // namespace qw
