// The .res reader over the test program's own compiled resources, read from its file's
// .qwrsrc section as the icon extraction reads an unloaded module.
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <winbase.h>
#include <winuser.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "kernel/ResFormat.h"
#include "kernel/ResourceFiles.h"

namespace qw {
namespace {

std::vector<uint8_t> OwnResources() {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(resources::KindOf(file), resources::FileKind::Module);
    return resources::ModuleFileResources(file);
}

TEST(ResFormat, TheFileHoldsWhatTheLoadedModuleHas) {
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
