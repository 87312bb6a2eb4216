#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "kernel/Machine.h"

namespace qw {
namespace {
namespace fs = std::filesystem;

// What the initialiser below saw of the machine being made; it fails when told to.
std::string seenLanguage;
bool failNext = false;

void Probe(const fs::path& dir, const MachineConfig& config) {
    seenLanguage = config.Text("os", "language");
    EXPECT_TRUE(fs::is_directory(dir / "drive_c" / "WINDOWS"));
    EXPECT_FALSE(fs::exists(dir / "machine.ini"));
    if (failNext) throw MachineError("probe refused");
}

const MachineInitialiserRegistration kProbe{&Probe};

fs::path FreshDir() {
    std::string pattern = (fs::temp_directory_path() / "qwinit.XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    return pattern;
}

TEST(MachineInitialisers, SeeTheSettingsOfTheMachineBeforeItIsComplete) {
    fs::path dir = FreshDir();
    Machine::Create(dir, {{"os.language", "en"}});
    EXPECT_EQ(seenLanguage, "en");
    EXPECT_EQ(Machine(dir).Config().Text("os", "language"), "en");
    fs::remove_all(dir);
}

TEST(MachineInitialisers, AFailingOneLeavesNoMachine) {
    fs::path dir = FreshDir();
    failNext = true;
    EXPECT_THROW(Machine::Create(dir), MachineError);
    EXPECT_FALSE(Machine::IsMachine(dir));
    fs::remove_all(dir);
}

TEST(MachineInitialisers, ABadSettingIsRefusedBeforeAnythingIsMade) {
    fs::path dir = FreshDir();
    EXPECT_THROW(Machine::Create(dir, {{"os.language", "xx"}}), MachineError);
    EXPECT_TRUE(fs::is_empty(dir));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qw
