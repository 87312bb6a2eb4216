/*
 * Checks which environment variables a test machine gives its process, and how they are read and
 * expanded. Each test first sets up a TestMachine, two of them with settings text for the computer
 * name or the Windows version, and then asks through the ANSI functions. Two helpers turn the
 * calls into plain strings for the tables of cases, while the buffer size rules are checked on
 * direct calls.
 */
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <processenv.h>
#include <stdlib.h>
#include <winerror.h>

#include <cstring>
#include <string>

#include "kernel/Machine.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

constexpr DWORD kSentinel = 0xdeadbeef;

std::string Variable(const char* name) {
    char buffer[512];
    DWORD n = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    return n == 0 ? std::string("<none>") : std::string(buffer, n);
}

std::string Expand(const char* text) {
    char buffer[512];
    DWORD n = ExpandEnvironmentStringsA(text, buffer, sizeof buffer);
    EXPECT_GT(n, 0u) << text;
    // This count includes the terminator, unlike that of GetEnvironmentVariableA, so one is taken
    // off: "C:\" returns 4 and gives 3 characters.
    return std::string(buffer, n - 1);
}

TEST(Environment, AnNtMachineGivesTheLogonVariables) {
    test::TestMachine machine("os.computer_name = QW-NOTE\n");
    setenv("QW_HOST_ONLY", "host", 1);  // the host's environment is not the process's
    struct Case {
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"SystemRoot", "C:\\WINDOWS"},
        {"windir", "C:\\WINDOWS"},
        {"SystemDrive", "C:"},
        {"ProgramFiles", "C:\\Program Files"},
        {"CommonProgramFiles", "C:\\Program Files\\Common Files"},
        {"ALLUSERSPROFILE", "C:\\Documents and Settings\\All Users"},
        {"USERPROFILE", "C:\\Documents and Settings\\User"},
        {"APPDATA", "C:\\Documents and Settings\\User\\Application Data"},
        {"TEMP", "C:\\DOCUME~1\\User\\LOCALS~1\\Temp"},
        {"TMP", "C:\\DOCUME~1\\User\\LOCALS~1\\Temp"},
        {"COMPUTERNAME", "QW-NOTE"},
        {"USERNAME", "User"},
        {"ComSpec", "C:\\WINDOWS\\system32\\cmd.exe"},
        {"OS", "Windows_NT"},
        {"Path", "C:\\WINDOWS\\system32;C:\\WINDOWS;C:\\WINDOWS\\System32\\Wbem"},
        {"systemroot", "C:\\WINDOWS"},  // names compare without regard to case
        {"QW_HOST_ONLY", "<none>"},
        {"HOME", "<none>"},
        {"QW_MACHINE", "<none>"},
    };
    for (const Case& c : cases) EXPECT_EQ(Variable(c.name), c.value) << c.name;
}

TEST(Environment, AWindows98MachineHasNoSystemRoot) {
    test::TestMachine machine("os.platform = windows\nos.major = 4\nos.minor = 10\n");
    EXPECT_EQ(Variable("windir"), "C:\\WINDOWS");
    EXPECT_EQ(Variable("TEMP"), "C:\\WINDOWS\\TEMP");
    SetLastError(kSentinel);
    char buffer[64];
    EXPECT_EQ(GetEnvironmentVariableA("SystemDrive", buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
    // A name that is not set stays in the text with both its percent signs.
    EXPECT_EQ(Expand("%SystemRoot%\\Tasks"), "%SystemRoot%\\Tasks");
    EXPECT_EQ(Variable("OS"), "<none>");
}

TEST(Environment, GetRules) {
    test::TestMachine machine;
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    // Too small a buffer: the size needed with the terminator, nothing copied.
    SetLastError(kSentinel);
    EXPECT_EQ(GetEnvironmentVariableA("SystemRoot", buffer, 10), 11u);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(GetEnvironmentVariableA("SystemRoot", nullptr, 0), 11u);
    // "C:\WINDOWS" has 10 characters. A buffer of 10 lacks room for the terminator and gets the
    // needed size, 11; a buffer of 11 is enough and gets the length, 10.
    EXPECT_EQ(GetEnvironmentVariableA("SystemRoot", buffer, 11), 10u);
    EXPECT_STREQ(buffer, "C:\\WINDOWS");
    // Neither the short buffers nor the success touched the last error.
    EXPECT_EQ(GetLastError(), kSentinel);
}

TEST(Environment, Expansion) {
    test::TestMachine machine;
    struct Case {
        const char* in;
        const char* out;
    };
    // In "%A%OS%" the name A is unknown, so "%A" is kept as text and the second '%' is tried again
    // as an opening one; "%OS%" then gives "Windows_NT".
    const Case cases[] = {
        {"%SystemRoot%\\Tasks", "C:\\WINDOWS\\Tasks"},
        {"%systemdrive%\\", "C:\\"},
        {"%USERPROFILE%\\%APPDATA%",
         "C:\\Documents and Settings\\User\\C:\\Documents and "
         "Settings\\User\\Application Data"},
        {"%NoSuchVariable%\\x", "%NoSuchVariable%\\x"},
        {"100%", "100%"},
        {"%%", "%%"},
        {"%A%OS%", "%AWindows_NT"},  // the closing '%' of an unknown name may open the next one
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Expand(c.in), c.out) << c.in;

    char buffer[32];
    std::memset(buffer, 'x', sizeof buffer);
    // The result counts the terminator; too small a buffer only learns the size.
    EXPECT_EQ(ExpandEnvironmentStringsA("%SystemRoot%\\Tasks", buffer, 16), 17u);
    EXPECT_EQ(buffer[0], 'x');
    // The expanded text has 16 characters, so 17 is the smallest buffer that works.
    EXPECT_EQ(ExpandEnvironmentStringsA("%SystemRoot%\\Tasks", buffer, 17), 17u);
    EXPECT_STREQ(buffer, "C:\\WINDOWS\\Tasks");
}

}  // namespace
}  // namespace qw
