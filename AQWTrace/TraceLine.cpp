#include "TraceLine.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "TraceLog.h"

namespace aqwtrace {
namespace {

// `text` as one field: no spaces, no control characters.
void CopyField(char* out, size_t size, const char* text) {
    if (text == nullptr || *text == '\0') text = "?";
    size_t n = 0;
    for (; text[n] != '\0' && n + 1 < size; ++n) {
        unsigned char c = static_cast<unsigned char>(text[n]);
        out[n] = (c <= ' ' || c == 0x7f) ? '_' : static_cast<char>(c);
    }
    out[n] = '\0';
}

}  // namespace

size_t FormatLine(char* out, const char* source, int line, int level,
                  const char* message) noexcept {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char program[256];
    char file[512];
    CopyField(program, sizeof program, ProgramName());
    CopyField(file, sizeof file, source);
    int n = std::snprintf(
        out, kMaxLine, "%04d-%02d-%02d %02d:%02d:%02d.%03ld pid=%d tid=%ld %s %s:%d level=%d",
        local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
        local.tm_sec, now.tv_nsec / 1000000, static_cast<int>(getpid()),
        static_cast<long>(gettid()), program, file, line, level);
    size_t length = n < 0 ? 0 : static_cast<size_t>(n);
    if (length > kMaxLine - 2) length = kMaxLine - 2;
    if (message != nullptr && *message != '\0' && length + 2 < kMaxLine - 1) {
        out[length++] = ' ';
        for (const char* m = message; *m != '\0' && length < kMaxLine - 1; ++m) {
            unsigned char c = static_cast<unsigned char>(*m);
            out[length++] = (c < ' ' || c == 0x7f) ? ' ' : static_cast<char>(c);
        }
        while (out[length - 1] == ' ') --length;
    }
    out[length++] = '\n';
    return length;
}

}  // namespace aqwtrace
