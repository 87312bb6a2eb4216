// The other process of the store's concurrency tests: rewrites one profile through
// CRegistry forever, each generation G marked in all five parts of the profile, so
// that a reader can tell a whole profile from a mixed one. The test kills it.
//
//   apwrreg_rewriter ID FIRST     generations FIRST, FIRST+1 ... of profile ID
#include <errhandlingapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "APwrReg.h"

namespace {

AQW_PROFILE Generation(USHORT id, unsigned gen) {
    AQW_PROFILE p{};
    p.Profile.usProfileID = id;
    p.Profile.usProcessorLevel = 1;
    p.Profile.usCooling = 1;
    p.Profile.usBrightness = 1;
    p.Profile.ulInterlockOnBatteryOnly = gen;
    std::string mark = std::to_string(gen);
    std::snprintf(p.Name, sizeof p.Name, "gen %u", gen);
    std::string comment;
    while (comment.size() + mark.size() + 1 < sizeof p.Comment) comment += mark + " ";
    std::memcpy(p.Comment, comment.data(), comment.size());
    std::snprintf(p.Icon, sizeof p.Icon, "C:\\icons\\%u.ico,0", gen);
    std::snprintf(p.Interlock, sizeof p.Interlock, "C:\\programs\\%u.exe", gen);
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: apwrreg_rewriter ID FIRST\n");
        return 2;
    }
    USHORT id = static_cast<USHORT>(std::atoi(argv[1]));
    OpenDll();
    CRegistry store;
    for (unsigned gen = static_cast<unsigned>(std::atoi(argv[2]));; ++gen) {
        AQW_PROFILE p = Generation(id, gen);
        if (!store.WriteProfile(&p)) {
            std::fprintf(stderr, "WriteProfile failed: %lu\n",
                         static_cast<unsigned long>(GetLastError()));
            return 1;
        }
    }
}
