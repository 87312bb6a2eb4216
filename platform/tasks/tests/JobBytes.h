// Writing a .job file byte by byte in a test, as the published layout gives it.
#pragma once

#include <cstdint>
#include <vector>

namespace qw::tasks::bytes {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
inline void Put32(Bytes& b, unsigned v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// The characters of an ASCII text as UTF-16LE, and its terminating null.
inline void PutChars(Bytes& b, const char* text) {
    for (const char* p = text; *p; ++p) Put16(b, static_cast<unsigned char>(*p));
    Put16(b, 0);
}

// A daily trigger, from 1 May 2006 at 09:30, every 2 days.
inline void PutDailyTrigger(Bytes& b) {
    Put16(b, 48);                              // size
    Put16(b, 0);                               // reserved
    Put16(b, 2006), Put16(b, 5), Put16(b, 1);  // begin
    Put16(b, 0), Put16(b, 0), Put16(b, 0);     // end
    Put16(b, 9), Put16(b, 30);                 // start
    Put32(b, 0), Put32(b, 0);                  // duration, interval
    Put32(b, 0);                               // flags
    Put32(b, 1);                               // TASK_TIME_TRIGGER_DAILY
    Put16(b, 2), Put16(b, 0), Put16(b, 0);     // days interval
    Put16(b, 0);                               // padding
    Put16(b, 0), Put16(b, 0);                  // reserved, random minutes
}

}  // namespace qw::tasks::bytes
