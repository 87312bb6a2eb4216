// Another process rewriting a profile: readers see the old or the new profile
// whole, never a mix; a writer killed half-way leaves a whole one.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <set>

#include "StoreTesting.h"
#include "testsupport/ChildProcess.h"

namespace apwrreg::test {
namespace {

// The generation that all five parts of a rewritten profile carry, or nothing
// when they disagree.
std::optional<unsigned> Generation(const AQW_PROFILE& p) {
    unsigned gen = 0;
    if (std::sscanf(p.Name, "gen %u", &gen) != 1) return std::nullopt;
    std::string mark = std::to_string(gen);
    char icon[64], program[64];
    std::snprintf(icon, sizeof icon, "C:\\icons\\%u.ico,0", gen);
    std::snprintf(program, sizeof program, "C:\\programs\\%u.exe", gen);
    bool whole = p.Profile.ulInterlockOnBatteryOnly == gen &&
                 std::string(p.Comment).rfind(mark + " " + mark + " ", 0) == 0 &&
                 std::string(p.Comment).size() > 2000 && std::strcmp(p.Icon, icon) == 0 &&
                 std::strcmp(p.Interlock, program) == 0;
    return whole ? std::optional(gen) : std::nullopt;
}

std::string Rewriter() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "apwrreg_rewriter")
        .string();
}

TEST(StoreConcurrency, AReaderNeverSeesHalfAProfileWhileAnotherProcessRewritesIt) {
    InstalledMachine m;
    CRegistry store;
    AQW_PROFILE first = MakeProfile("first");
    USHORT id = 0;
    ASSERT_NE(store.AddProfile(&first, &id), 0);
    ASSERT_EQ(id, 9);
    qw::test::Child writer(Rewriter(), {"9", "1"});
    std::set<unsigned> seen;
    for (int reads = 0; seen.size() < 40 && reads < 100000; ++reads) {
        AQW_PROFILE p;
        // Every other read goes through the enumeration, which finds 009 at index 8.
        int index = 8;
        ASSERT_NE(reads % 2 ? store.ReadProfile(9, &p) : store.EnumProfile(&index, &p), 0)
            << GetLastError();
        if (std::strcmp(p.Name, "first") == 0) continue;
        std::optional<unsigned> gen = Generation(p);
        ASSERT_TRUE(gen) << "a mixed profile: " << p.Name << " / " << p.Icon << " / " << p.Interlock
                         << " / " << p.Profile.ulInterlockOnBatteryOnly;
        seen.insert(*gen);
    }
    // The writer really was writing all the while.
    EXPECT_GE(seen.size(), 40u);

    writer.Kill(SIGKILL);
    EXPECT_EQ(writer.Wait(), -1);
    AQW_PROFILE last;
    ASSERT_NE(store.ReadProfile(9, &last), 0);
    EXPECT_TRUE(Generation(last)) << last.Name;
    EXPECT_EQ(store.GetProfileCount(), 9);
}

}  // namespace
}  // namespace apwrreg::test
