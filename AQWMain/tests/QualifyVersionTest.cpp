/*
 * Checks two yes-or-no questions about the Windows version against a test machine set up as one
 * system after another. The settings of a case build the machine first, and both functions are
 * then asked about it.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "Qualify.h"
#include "testsupport/TestMachine.h"

namespace aqwmain::test {
namespace {

// At most one of the two answers is TRUE in a case; Windows 2000, the first edition of 98 and Me
// expect FALSE for both.
struct VersionCase {
    const char* name;
    const char* settings;
    BOOL secondEdition;
    BOOL ntAfter2000;
};

void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowsVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(WindowsVersion, IsToldApart) {
    // Must be alive before the two calls, which take their answers from it.
    qw::test::TestMachine machine(GetParam().settings);
    EXPECT_EQ(IsConsumerSecondEdition(), GetParam().secondEdition);
    EXPECT_EQ(IsNtAfterWindows2000(), GetParam().ntAfter2000);
}

// Neighbouring versions mark the limits: 5.0 is not after Windows 2000 but 5.2 is, and 4.10 counts
// as second edition with the suffix A in either case.
INSTANTIATE_TEST_SUITE_P(
    Versions, WindowsVersion,
    ::testing::Values(
        VersionCase{"WindowsXp", "", FALSE, TRUE},
        VersionCase{"Windows2000", "os.major = 5\nos.minor = 0\nos.build = 2195", FALSE, FALSE},
        VersionCase{"WindowsServer2003", "os.major = 5\nos.minor = 2\nos.build = 3790", FALSE,
                    TRUE},
        VersionCase{"Windows98SecondEdition",
                    "os.platform = windows\nos.major = 4\n"
                    "os.minor = 10\nos.build = 2222\n"
                    "os.service_pack = A",
                    TRUE, FALSE},
        VersionCase{"Windows98SecondEditionLowerCase",
                    "os.platform = windows\nos.major = 4\nos.minor = 10\nos.build = 2222\n"
                    "os.service_pack = a",
                    TRUE, FALSE},
        VersionCase{"Windows98FirstEdition",
                    "os.platform = windows\nos.major = 4\nos.minor = 10\nos.build = 1998\n"
                    "os.service_pack =",
                    FALSE, FALSE},
        VersionCase{"WindowsMe",
                    "os.platform = windows\nos.major = 4\nos.minor = 90\n"
                    "os.build = 3000\nos.service_pack =",
                    FALSE, FALSE}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace aqwmain::test
