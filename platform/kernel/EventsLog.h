// The machine's events.log: what the emulated OS did that a person would notice
// (a standby, an alarm, a program started ...), one line per event (kernel/MachineLog.h):
//
//     2026-12-18 15:09:17.123 pid=4242 quellwatt suspend state=standby force=0 wake_events=1
//
// The event is a word naming it (with a second word where there are kinds: "box open",
// "alarm low"), then its details as key=value pairs, built with events::Line.
#pragma once

#include <wintypes.h>

#include <concepts>
#include <string>
#include <string_view>

namespace qw::events {

// One event's text: events::Line("box open").Add("id", 3).Add("owner", hwnd).Quoted("caption", c).
class Line {
public:
    explicit Line(std::string_view event) : text_(event) {}

    // key=value, the value as it is (a path with blanks goes last).
    Line& Add(std::string_view key, std::string_view value);
    // key=N in decimal; a flag as 0 or 1.
    template <std::integral Number>
    Line& Add(std::string_view key, Number number) {
        return Add(key, std::string_view(std::to_string(number)));
    }
    // key=0x000c0040, as Windows tools show handles.
    template <class Tag>
    Line& Add(std::string_view key, QwHandle<Tag> handle) {
        return AddHex(key, handle.value);
    }
    Line& AddHex(std::string_view key, uint32_t value);
    // key="text", with quotes and backslashes escaped, for a text that may hold blanks.
    Line& Quoted(std::string_view key, std::string_view text);
    // Words of free text after the details ("source=mains charge=78" made elsewhere).
    Line& Words(std::string_view words);

    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// A text in double quotes with its quotes and backslashes escaped: "say \"hi\"".
std::string Quote(std::string_view text);

// Appends the event ("suspend state=standby ..."); control characters become spaces.
// Never throws; false when there is no machine or the line could not be written.
bool Record(std::string_view event);
bool Record(const Line& line);

}  // namespace qw::events
