// Reading resource data: the .res stream, templates and images are little-endian, as this
// machine is, and come from files a module's author wrote, so every read is checked against
// the end of the data.
#pragma once

#include <wintypes.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "kernel/ResFormat.h"

namespace qw::resources {

// The value at `p`, which the caller has checked lies inside the data.
template <class T>
T ValueAt(const BYTE* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A cursor over resource data; a read that would pass the end fails and moves nothing.
struct DataReader {
    const BYTE* data;
    size_t size;
    size_t at = 0;

    size_t Left() const { return at <= size ? size - at : 0; }

    template <class T>
    bool Get(T* v) {
        if (Left() < sizeof(T)) return false;
        std::memcpy(v, data + at, sizeof(T));
        at += sizeof(T);
        return true;
    }
    // A UTF-16 text up to its null.
    bool Text(std::u16string* text) {
        text->clear();
        for (WORD c;;) {
            if (!Get(&c)) return false;
            if (c == 0) return true;
            text->push_back(static_cast<char16_t>(c));
        }
    }
    // A text, nothing (0x0000) or a number (0xFFFF and a WORD).
    bool TextOrNumber(ResId* id) {
        if (Left() < 2) return false;
        if (ValueAt<WORD>(data + at) == 0xFFFF) {
            at += 2;
            id->text.clear();
            return Get(&id->number);
        }
        id->number = 0;
        return Text(&id->text);
    }
    // To the next DWORD boundary; false when that lies past the end.
    bool Align4() {
        at = (at + 3) & ~size_t{3};
        return at <= size;
    }
};

}  // namespace qw::resources
