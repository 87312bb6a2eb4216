// The .res reader over the test program's own compiled resources, read from its file's
// .qwrsrc section as the icon extraction reads an unloaded module.
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <winbase.h>
#include <winuser.h>

#include <cstring>
#include <filesystem>

#include "kernel/ResFormat.h"
#include "kernel/ResourceFiles.h"
#include "kernel/WinPath.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

std::vector<uint8_t> OwnResources() {
    std::string self = paths::ToWindows(std::filesystem::read_symlink("/proc/self/exe"));
    resources::FileContents contents;
    DWORD error = 0;
    EXPECT_TRUE(resources::ReadResourceFile(self.c_str(), &contents, &error)) << error;
    EXPECT_EQ(contents.kind, resources::FileKind::Module);
    return contents.bytes;
}

TEST(ResFormat, TheFileHoldsWhatTheLoadedModuleHas) {
    test::TestMachine machine;
    std::vector<uint8_t> res = OwnResources();
    std::vector<resources::ResEntry> entries;
    ASSERT_TRUE(resources::ReadRes(res.data(), res.size(), &entries));
    // The same menu 300 as FindResourceA finds in memory.
    HRSRC menu = FindResourceA(nullptr, MAKEINTRESOURCE(300), RT_MENU);
    ASSERT_TRUE(menu);
    const void* loaded = LockResource(LoadResource(nullptr, menu));
    bool found = false;
    for (const resources::ResEntry& e : entries) {
        if (e.type != resources::ResId::Number(4) || e.name != resources::ResId::Number(300))
            continue;
        found = true;
        ASSERT_EQ(e.size, SizeofResource(nullptr, menu));
        EXPECT_EQ(std::memcmp(e.data, loaded, e.size), 0);
    }
    EXPECT_TRUE(found);
    // Names read as texts (the script's SETTINGS), types as numbers or texts (QWDATA).
    auto named = [&](const std::u16string& type, const std::u16string& name) {
        for (const resources::ResEntry& e : entries)
            if (e.type.text == type && e.name.text == name) return true;
        return false;
    };
    EXPECT_TRUE(named(u"", u"SETTINGS"));
    EXPECT_TRUE(named(u"QWDATA", u""));
}

TEST(ResFormat, ACutStreamIsRefusedOrReadOnlyAsFarAsItGoes) {
    test::TestMachine machine;
    std::vector<uint8_t> res = OwnResources();
    std::vector<resources::ResEntry> whole;
    ASSERT_TRUE(resources::ReadRes(res.data(), res.size(), &whole));
    for (size_t n = 0; n < res.size(); n += 3) {
        std::vector<resources::ResEntry> entries;
        if (!resources::ReadRes(res.data(), n, &entries)) continue;
        ASSERT_LE(entries.size(), whole.size()) << n;
        for (const resources::ResEntry& e : entries)
            ASSERT_LE(e.data + e.size, res.data() + n) << n;
    }
}

}  // namespace
}  // namespace qw
