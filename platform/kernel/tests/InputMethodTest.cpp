#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <imm.h>
#include <processthreadsapi.h>
#include <winerror.h>
#include <winuser.h>

#include <string>
#include <thread>

#include "kernel/InputMethod.h"
#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

// One machine per process: each case runs as its own test.
struct LayoutCase {
    const char* settings;
    uint32_t layout;
    bool ime;
};

class InputMethodLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(InputMethodLayout, ByMachineWithTheEditorMark) {
    const LayoutCase& c = GetParam();
    test::TestMachine machine(c.settings);
    HKL layout = GetKeyboardLayout(0);
    EXPECT_EQ(static_cast<uint32_t>(layout), c.layout);
    EXPECT_EQ(ImmIsIME(layout) != FALSE, c.ime);
}

INSTANTIATE_TEST_SUITE_P(Machines, InputMethodLayout,
                         testing::Values(LayoutCase{"", 0x04190419, false},
                                         LayoutCase{"os.language = en", 0x04090409, false},
                                         LayoutCase{"os.language = ja", 0xE0010411, true},
                                         LayoutCase{"os.language = ja\nuser.keyboard = ja",
                                                    0x04110411, false},
                                         LayoutCase{"user.keyboard = ja-ime", 0xE0010411, true}));

TEST(InputMethod, DisableForOneThreadOrTheWholeProcess) {
    test::TestMachine machine;
    DWORD other = 0;
    std::thread t([&] { other = GetCurrentThreadId(); });
    t.join();

    EXPECT_TRUE(ImmDisableIME(0));
    EXPECT_TRUE(ime::IsDisabled(GetCurrentThreadId()));
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(ImmDisableIME(other));  // that thread has ended
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    EXPECT_TRUE(ImmDisableIME(static_cast<DWORD>(-1)));
    DWORD later = 0;
    std::thread([&] { later = GetCurrentThreadId(); }).join();
    EXPECT_TRUE(ime::IsDisabled(later));
}

}  // namespace
}  // namespace qw
