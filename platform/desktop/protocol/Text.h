// The strings of the protocol, typed by what their bytes are: AnsiText in the
// machine's ANSI code page (what the A functions take and give), Utf8Text in
// UTF-8 (a wide function's text, a host path, a setting, a reason for people),
// Bytes no text at all (a marshalled parameter). All three are std::string
// underneath and travel alike; the type says which, and one cannot be taken for
// another without going through std::string, as the edges that convert do.
#pragma once

#include <string>
#include <utility>

namespace qw::desktop::proto {

template <class Encoding>
struct TypedString : std::string {
    TypedString() = default;
    TypedString(const char* s) : std::string(s) {}
    TypedString(const std::string& s) : std::string(s) {}
    TypedString(std::string&& s) : std::string(std::move(s)) {}
    template <class Other>
    TypedString(const TypedString<Other>&) = delete;

    // For what takes only a std::string itself (std::filesystem::path).
    const std::string& str() const { return *this; }
};

using AnsiText = TypedString<struct AnsiEncoding>;
using Utf8Text = TypedString<struct Utf8Encoding>;
using Bytes = TypedString<struct NoEncoding>;

}  // namespace qw::desktop::proto
