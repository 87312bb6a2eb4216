// GetCommandLineA/W and GetStartupInfoA.
#include "kernel/ProcessStartup.h"

#include <processthreadsapi.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

#include "kernel/CodePage.h"
#include "kernel/CommandLine.h"
#include "kernel/WinPath.h"

namespace qw::startup {
namespace fs = std::filesystem;

std::string Encode(const Record& r) {
    std::ostringstream out;
    out << r.flags << ' ' << r.x << ' ' << r.y << ' ' << r.xSize << ' ' << r.ySize << ' '
        << r.xCountChars << ' ' << r.yCountChars << ' ' << r.fillAttribute << ' ' << r.showWindow;
    return out.str();
}

bool Decode(const std::string& text, Record* r) {
    std::istringstream in(text);
    Record out;
    if (!(in >> out.flags >> out.x >> out.y >> out.xSize >> out.ySize >> out.xCountChars >>
          out.yCountChars >> out.fillAttribute >> out.showWindow))
        return false;
    *r = out;
    return true;
}

namespace {

// Taken from the environment before the program's own code runs.
struct Inherited {
    std::optional<std::string> commandLine;
    Record startup;
    Inherited() {
        if (const char* line = std::getenv(kCommandLineVariable)) commandLine = line;
        if (const char* info = std::getenv(kStartupInfoVariable)) Decode(info, &startup);
        unsetenv(kCommandLineVariable);
        unsetenv(kStartupInfoVariable);
    }
};
const Inherited inherited;

// A program started by other means (a shell, a test) has an argv and no command line: it
// gets one made from its program's Windows path and its arguments.
std::string CommandLineFromArgv() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> argv;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        argv.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    std::error_code ec;
    std::string program = paths::ToWindows(fs::read_symlink("/proc/self/exe", ec));
    if (argv.empty())
        argv.push_back(program);
    else
        argv[0] = program;
    return commandline::Join(argv);
}

struct CommandLines {
    std::string ansi;
    std::u16string wide;
};

CommandLines& Lines() {
    static CommandLines lines = [] {
        CommandLines l;
        l.ansi = inherited.commandLine ? *inherited.commandLine : CommandLineFromArgv();
        l.wide = codepage::AnsiToWide(l.ansi);
        return l;
    }();
    return lines;
}

}  // namespace
}  // namespace qw::startup

using namespace qw::startup;

LPSTR WINAPI GetCommandLineA(void) {
    return Lines().ansi.data();
}

LPWSTR WINAPI GetCommandLineW(void) {
    return Lines().wide.data();
}

void WINAPI GetStartupInfoA(LPSTARTUPINFOA lpStartupInfo) {
    if (lpStartupInfo == nullptr) return;
    *lpStartupInfo = STARTUPINFOA{};
    const Record& r = inherited.startup;
    lpStartupInfo->cb = sizeof *lpStartupInfo;
    lpStartupInfo->dwFlags = r.flags;
    lpStartupInfo->dwX = r.x;
    lpStartupInfo->dwY = r.y;
    lpStartupInfo->dwXSize = r.xSize;
    lpStartupInfo->dwYSize = r.ySize;
    lpStartupInfo->dwXCountChars = r.xCountChars;
    lpStartupInfo->dwYCountChars = r.yCountChars;
    lpStartupInfo->dwFillAttribute = r.fillAttribute;
    lpStartupInfo->wShowWindow = r.showWindow;
}
