// Linked into every program: before the program's own code runs, Windows initialises the
// libraries it imports (their DllMain with DLL_PROCESS_ATTACH) and refuses to start it when
// one of them fails: "The application failed to initialize properly (0xc0000142)". Here the
// program ends with the low byte of that status as its exit code, after one line on stderr.
#include <ntstatus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "kernel/ModuleTable.h"

namespace {

// Before the program's own static objects, after every library's.
__attribute__((constructor(101))) void AttachImportedLibraries() {
    std::string failed;
    if (qw::modules::AttachLinkedLibraries(&failed)) return;
    std::fprintf(stderr, "%s: %s failed to initialise (0x%08X)\n", program_invocation_short_name,
                 failed.c_str(), static_cast<unsigned>(STATUS_DLL_INIT_FAILED));
    _exit(static_cast<int>(STATUS_DLL_INIT_FAILED & 0xFF));
}

}  // namespace
