// Prints GetSysColor of each index given, in hex, one a line: the other process of the
// tests that change the machine's colours.
#include <wingdi.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) std::printf("%06x\n", GetSysColor(std::atoi(argv[i])));
    return 0;
}
