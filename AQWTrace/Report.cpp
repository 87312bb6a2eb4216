// The reports: Verify (ordinal 2) and Tracer (ordinal 1).
#include <errhandlingapi.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "AQWTrace.h"
#include "TraceLine.h"
#include "TraceLog.h"

namespace {

// The caller goes on with its own error handling: its last error and errno stay.
class KeptErrors {
public:
    KeptErrors() : lastError_(GetLastError()), errno_(errno) {}
    ~KeptErrors() {
        SetLastError(lastError_);
        errno = errno_;
    }

private:
    DWORD lastError_;
    int errno_;
};

void Report(const char* source, int line, int level, const char* message) noexcept {
    char text[aqwtrace::kMaxLine];
    size_t length = aqwtrace::FormatLine(text, source, line, level, message);
    aqwtrace::AppendLine(text, length);
}

}  // namespace

void WINAPI Verify(const char* source, int line, int level) {
    KeptErrors kept;
    Report(source, line, level, nullptr);
}

void WINAPIV Tracer(const char* source, int line, int level, const char* format, ...) {
    KeptErrors kept;
    char message[aqwtrace::kMaxLine] = {};
    if (format != nullptr) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
    }
    Report(source, line, level, message);
}
