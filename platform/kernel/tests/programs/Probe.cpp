// Writes probe.txt into its working directory: how it was started, one fact per line.
#include <libloaderapi.h>
#include <processthreadsapi.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    std::ofstream out("probe.txt", std::ios::binary | std::ios::trunc);
    out << "cmdline=" << GetCommandLineA() << "\n";
    out << "argc=" << argc << "\n";
    for (int i = 0; i < argc; ++i) out << "argv=" << argv[i] << "\n";
    char cwd[4096];
    out << "cwd=" << (getcwd(cwd, sizeof cwd) != nullptr ? cwd : "?") << "\n";
    const char* machine = std::getenv("QW_MACHINE");
    out << "machine=" << (machine != nullptr ? machine : "(none)") << "\n";
    out << "leftover=" << (std::getenv("QW_COMMAND_LINE") != nullptr ? "yes" : "no") << "\n";
    STARTUPINFOA si;
    GetStartupInfoA(&si);
    out << "startup=" << si.dwFlags << " " << si.dwX << " " << si.dwY << " " << si.dwXSize << " "
        << si.dwYSize << " " << si.wShowWindow << "\n";
    char module[MAX_PATH + 1] = {};
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    out << "module=" << module << "\n";
    return out ? 0 : 1;
}
