#include "CommandTail.h"

namespace qw::afx {

LPSTR CommandTail(LPSTR commandLine) {
    char* p = commandLine;
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    if (*p == '"') {
        ++p;
        while (*p != '\0' && *p != '"') ++p;
        if (*p == '"') ++p;
    } else {
        while (*p != '\0' && !blank(*p)) ++p;
    }
    while (*p != '\0' && blank(*p)) ++p;
    return p;
}

}  // namespace qw::afx
