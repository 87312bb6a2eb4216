#include "kernel/EventsLog.h"

#include "kernel/Hex.h"
#include "kernel/MachineLog.h"

namespace qw::events {

Line& Line::Add(std::string_view key, std::string_view value) {
    text_.append(" ").append(key).append("=").append(value);
    return *this;
}

Line& Line::AddHex(std::string_view key, uint32_t value) {
    return Add(key, std::string_view(Hex(value)));
}

Line& Line::Quoted(std::string_view key, std::string_view text) {
    text_.append(" ").append(key).append("=").append(Quote(text));
    return *this;
}

std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

Line& Line::Words(std::string_view words) {
    if (!words.empty()) text_.append(" ").append(words);
    return *this;
}

bool Record(std::string_view event) {
    return logs::Append(logs::Log::kEvents, event);
}

bool Record(const Line& line) {
    return Record(std::string_view(line.Text()));
}

}  // namespace qw::events
