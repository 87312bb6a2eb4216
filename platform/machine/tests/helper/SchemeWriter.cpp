// The other process of the multi-process power-scheme tests. It uses powrprof.dll as a
// program does: loaded by name, entry points resolved by name.
//   scheme_writer write ID NAME VIDEO_AC_SECONDS   a copy of scheme 1 with that name and time
//   scheme_writer activate ID
#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <powrprof.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kernel/CodePage.h"

namespace {

template <class F>
F* Resolve(HMODULE module, const char* name) {
    return reinterpret_cast<F*>(GetProcAddress(module, name));
}

}  // namespace

int main(int argc, char** argv) {
    HMODULE powrprof = LoadLibraryA("powrprof.dll");
    if (!powrprof) {
        std::fprintf(stderr, "powrprof.dll: error %u\n", GetLastError());
        return 1;
    }
    std::string verb = argc > 1 ? argv[1] : "";
    if (verb == "write" && argc == 5) {
        auto read = Resolve<decltype(ReadPwrScheme)>(powrprof, "ReadPwrScheme");
        auto write = Resolve<decltype(WritePwrScheme)>(powrprof, "WritePwrScheme");
        POWER_POLICY policy;
        if (!read(1, &policy)) {
            std::fprintf(stderr, "ReadPwrScheme: error %u\n", GetLastError());
            return 1;
        }
        policy.user.VideoTimeoutAc = static_cast<ULONG>(std::strtoul(argv[4], nullptr, 10));
        UINT id = static_cast<UINT>(std::strtoul(argv[2], nullptr, 10));
        std::u16string name = qw::codepage::Utf8ToWide(argv[3]);
        if (!write(&id, name.c_str(), u"written by another process", &policy)) {
            std::fprintf(stderr, "WritePwrScheme: error %u\n", GetLastError());
            return 1;
        }
        return 0;
    }
    if (verb == "activate" && argc == 3) {
        auto activate = Resolve<decltype(SetActivePwrScheme)>(powrprof, "SetActivePwrScheme");
        if (!activate(static_cast<UINT>(std::strtoul(argv[2], nullptr, 10)), nullptr, nullptr)) {
            std::fprintf(stderr, "SetActivePwrScheme: error %u\n", GetLastError());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "usage: scheme_writer write ID NAME VIDEO_AC_SECONDS | activate ID\n");
    return 2;
}
