// What the registry keeps in registry.db, and how it fails when the file is locked
// or damaged: with an error code, never a crash or a hang.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "RegistryTesting.h"
#include "registry/Registry.h"
#include "testsupport/FileContents.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

using test::Ansi;
using ::testing::ElementsAre;

TEST(RegistryStorage, TextIsStoredAsTheAnsiBytesAndNamesAsUtf8) {
    test::TestMachine tm;
    HKEY key = test::MakeKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Probe");
    ASSERT_EQ(test::SetText(key, Ansi("Имя"), Ansi("Тест")), ERROR_SUCCESS);
    RegCloseKey(key);
    test::RawDatabase raw(tm.Dir() / "registry.db");
    EXPECT_THAT(raw.Column("PRAGMA journal_mode"), ElementsAre("wal"));
    // The mark that tells a registry from any other SQLite file: 'QWRG'.
    EXPECT_THAT(raw.Column("PRAGMA application_id"), ElementsAre("1364677191"));
    // A new machine's registry holds values of its own (the power schemes): only the probe's.
    EXPECT_THAT(raw.Column("SELECT name || '|' || folded || '|' || type || '|' || hex(data) "
                           "FROM reg_value WHERE key_id = "
                           "(SELECT id FROM reg_key WHERE folded = 'PROBE')"),
                ElementsAre("Имя|ИМЯ|1|D2E5F1F200"));
    EXPECT_THAT(raw.Column("SELECT name FROM reg_key WHERE folded = 'PROBE'"),
                ElementsAre("Probe"));
}

TEST(RegistryStorage, AWriteLockHeldTooLongFailsTheWriteButNotTheRead) {
    test::TestMachine tm;
    HKEY key = test::MakeKey(HKEY_CURRENT_USER, "Software\\Locked");
    ASSERT_EQ(test::SetDword(key, "V", 1), ERROR_SUCCESS);
    registry::SetBusyTimeout(std::chrono::milliseconds(50));

    test::RawDatabase other(tm.Dir() / "registry.db");
    ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    EXPECT_EQ(test::SetDword(key, "V", 2), ERROR_REGISTRY_IO_FAILED);
    HKEY created{};
    EXPECT_EQ(RegCreateKeyExA(key, "Sub", 0, nullptr, 0, KEY_READ, nullptr, &created, nullptr),
              ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(test::ReadBytes(key, "V"), std::string("\1\0\0\0", 4));
    ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);

    EXPECT_EQ(test::SetDword(key, "V", 3), ERROR_SUCCESS);
    EXPECT_EQ(test::ReadBytes(key, "V"), std::string("\3\0\0\0", 4));
    RegCloseKey(key);
}

TEST(RegistryStorage, AFileThatIsNoDatabaseFailsAsCorrupt) {
    test::TestMachine tm;
    std::ofstream(tm.Dir() / "registry.db") << std::string(8192, 'x');
    HKEY key{};
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key),
              ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(test::SetDword(HKEY_CURRENT_USER, "V", 1), ERROR_REGISTRY_CORRUPT);
}

TEST(RegistryStorage, AMissingEmptyOrForeignRegistryFailsEveryCallAndIsNeverRemade) {
    namespace fs = std::filesystem;
    test::TestMachine tm;
    const fs::path file = tm.Dir() / "registry.db";
    const std::optional<std::string> made = test::FileContents(file);
    ASSERT_TRUE(made.has_value());
    ASSERT_FALSE(fs::exists(tm.Dir() / "registry.db-wal"));
    // A registry as machines were made before registries carried their mark.
    const fs::path unmarked = tm.Dir() / "unmarked.db";
    const fs::path foreign = tm.Dir() / "foreign.db";
    fs::copy_file(file, unmarked);
    {
        test::RawDatabase raw(unmarked);
        ASSERT_EQ(raw.Exec("PRAGMA application_id = 0"), SQLITE_OK);
        test::RawDatabase other(foreign);
        ASSERT_EQ(other.Exec("CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine')"),
                  SQLITE_OK);
    }
    struct Case {
        const char* what;
        std::optional<std::string> content;
        LONG error;
    };
    const Case cases[] = {
        {"missing", std::nullopt, ERROR_REGISTRY_IO_FAILED},
        {"empty", std::string(), ERROR_REGISTRY_CORRUPT},
        {"text", std::string("[HKEY_CURRENT_USER]\n"), ERROR_REGISTRY_CORRUPT},
        {"foreign", test::FileContents(foreign), ERROR_REGISTRY_CORRUPT},
        {"unmarked", test::FileContents(unmarked), ERROR_REGISTRY_CORRUPT},
    };
    for (const Case& c : cases) {
        fs::remove(file);
        if (c.content) std::ofstream(file, std::ios::binary) << *c.content;
        HKEY key{};
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), c.error)
            << c.what;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\New", 0, nullptr, 0, KEY_WRITE,
                                  nullptr, &key, nullptr),
                  c.error)
            << c.what;
        EXPECT_EQ(test::SetDword(HKEY_CURRENT_USER, "V", 1), c.error) << c.what;
        EXPECT_EQ(test::FileContents(file), c.content) << c.what;
        EXPECT_FALSE(fs::exists(tm.Dir() / "registry.db-wal")) << c.what;
    }
    // The registry back in its place is reached at the next call.
    fs::remove(file);
    std::ofstream(file, std::ios::binary) << *made;
    HKEY key{};
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST(RegistryStorage, DamagedPagesFailAsCorrupt) {
    test::TestMachine tm;
    {
        // Another process fills the registry and exits.
        test::Writer writer({"fill", "Software\\Filled", "V", "200"});
        std::string line;
        ASSERT_TRUE(writer.ReadLine(&line));
        writer.WriteLine("go");
        ASSERT_EQ(writer.Wait(), 0);
    }
    {
        test::RawDatabase raw(tm.Dir() / "registry.db");
        ASSERT_EQ(raw.Exec("PRAGMA wal_checkpoint(TRUNCATE)"), SQLITE_OK);
    }
    // Everything after the first page (the header and the table definitions) is garbage.
    std::fstream file(tm.Dir() / "registry.db", std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(0, std::ios::end);
    std::streamoff size = file.tellg();
    ASSERT_GT(size, 4 * 4096);
    file.seekp(4096);
    file << std::string(static_cast<size_t>(size - 4096), '\xA5');
    file.close();

    HKEY key{};
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Filled", 0, KEY_READ, &key),
              ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(test::SetDword(HKEY_CURRENT_USER, "V", 1), ERROR_REGISTRY_CORRUPT);
}

}  // namespace
}  // namespace qw
