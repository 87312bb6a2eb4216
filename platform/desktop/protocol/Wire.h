// The frames of the desktop protocol: an 8-byte header (body size, code, zero)
// and the body, the record's fields in order: integers little-endian at their
// width, bool one byte 0 or 1, HWND 4 bytes, strings and vectors a 32-bit count
// and their elements. Reading checks every length against what is there.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "desktop/protocol/Protocol.h"

namespace qw::desktop::proto {

static_assert(std::endian::native == std::endian::little, "the wire format is little-endian");

constexpr size_t kHeaderSize = 8;

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}

    template <class T>
    void operator()(const T& v) {
        if constexpr (std::is_same_v<T, bool>) {
            Raw<uint8_t>(v ? 1 : 0);
        } else if constexpr (std::is_integral_v<T>) {
            Raw<T>(v);
        } else if constexpr (std::is_same_v<T, HWND>) {
            Raw<uint32_t>(v.value);
        } else if constexpr (std::is_base_of_v<std::string, T>) {
            Raw<uint32_t>(static_cast<uint32_t>(v.size()));
            out_.append(v);
        } else if constexpr (IsVector<T>::value) {
            Raw<uint32_t>(static_cast<uint32_t>(v.size()));
            for (const auto& e : v) (*this)(e);
        } else {
            Visit(v, *this);
        }
    }

private:
    template <class I>
    void Raw(I v) {
        char b[sizeof(I)];
        std::memcpy(b, &v, sizeof(I));
        out_.append(b, sizeof(I));
    }
    std::string& out_;
};

class Reader {
public:
    Reader(const char* data, size_t size) : p_(data), left_(size) {}

    template <class T>
    void operator()(T& v) {
        if (!ok_) return;
        if constexpr (std::is_same_v<T, bool>) {
            uint8_t b = 0;
            Raw(b);
            if (ok_ && b > 1) Fail("a flag that is neither 0 nor 1");
            v = b == 1;
        } else if constexpr (std::is_integral_v<T>) {
            Raw(v);
        } else if constexpr (std::is_same_v<T, HWND>) {
            Raw(v.value);
        } else if constexpr (std::is_base_of_v<std::string, T>) {
            uint32_t n = 0;
            Raw(n);
            if (ok_ && n > left_) Fail("a string longer than its frame");
            if (!ok_) return;
            v.assign(p_, n);
            p_ += n;
            left_ -= n;
        } else if constexpr (IsVector<T>::value) {
            uint32_t n = 0;
            Raw(n);
            // Every element takes at least one byte: a count beyond that is a lie.
            if (ok_ && n > left_) Fail("a list longer than its frame");
            if (!ok_) return;
            v.clear();
            for (uint32_t i = 0; i < n && ok_; ++i) {
                typename T::value_type e{};
                (*this)(e);
                v.push_back(std::move(e));
            }
        } else {
            Visit(v, *this);
        }
    }

    // True when every field decoded and nothing is left over.
    bool Done() const { return ok_ && left_ == 0; }
    // Why Done() is false.
    const char* Fault() const { return ok_ ? "bytes after the fields" : fault_; }

private:
    template <class I>
    void Raw(I& v) {
        if (left_ < sizeof(I)) {
            Fail("a frame that ends within its fields");
            return;
        }
        std::memcpy(&v, p_, sizeof(I));
        p_ += sizeof(I);
        left_ -= sizeof(I);
    }
    void Fail(const char* fault) {
        ok_ = false;
        fault_ = fault;
    }
    const char* p_;
    size_t left_;
    bool ok_ = true;
    const char* fault_ = "";
};

// Appends one frame holding `record` to `out`.
template <class Record>
void AppendFrame(std::string& out, uint16_t code, const Record& record) {
    size_t start = out.size();
    out.append(kHeaderSize, '\0');
    Writer w(out);
    Visit(record, w);
    uint32_t size = static_cast<uint32_t>(out.size() - start - kHeaderSize);
    std::memcpy(&out[start], &size, 4);
    std::memcpy(&out[start + 4], &code, 2);
}

// False when the body is not exactly one `Record`; *fault then says what is wrong.
template <class Record>
bool Decode(const char* body, size_t size, Record& record, const char** fault = nullptr) {
    Reader r(body, size);
    Visit(record, r);
    if (!r.Done() && fault != nullptr) *fault = r.Fault();
    return r.Done();
}

struct FrameView {
    uint16_t code = 0;
    const char* body = nullptr;
    size_t size = 0;
};

enum class Parse { Frame, NeedMore, Garbage };

// Looks at the start of `data`: a whole frame (and its length in *used), not yet
// a whole one, or a header that no honest peer sends (*fault says what is wrong).
inline Parse ParseFrame(const char* data, size_t size, FrameView* frame, size_t* used,
                        const char** fault = nullptr) {
    if (size < kHeaderSize) return Parse::NeedMore;
    uint32_t body = 0;
    uint16_t code = 0, reserved = 0;
    std::memcpy(&body, data, 4);
    std::memcpy(&code, data + 4, 2);
    std::memcpy(&reserved, data + 6, 2);
    if (body > kMaxBody || reserved != 0) {
        if (fault != nullptr)
            *fault = body > kMaxBody ? "a body over the 1 MiB limit" : "reserved header bits set";
        return Parse::Garbage;
    }
    if (size - kHeaderSize < body) return Parse::NeedMore;
    frame->code = code;
    frame->body = data + kHeaderSize;
    frame->size = body;
    *used = kHeaderSize + body;
    return Parse::Frame;
}

}  // namespace qw::desktop::proto
