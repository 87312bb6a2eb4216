// What a person does on the live view's screen, handed to the machine as the user's
// input: the one seam between the page and the desktop's input.
#pragma once

#include <cstdint>
#include <string>

namespace qw::cli::view {

struct InputEvent {
    enum Kind { kMove, kDown, kUp, kKeyDown, kKeyUp, kChar } kind = kMove;
    int x = 0, y = 0;   // screen point of a mouse event
    uint32_t key = 0;   // the button (0 left, 1 right, 2 middle) or the virtual key
    uint32_t text = 0;  // kChar: the character typed (ANSI in the machine's code page)
};

// Parses "move X Y", "down X Y B", "up X Y B", "keydown VK", "keyup VK", "char CODE"
// (CODE a Unicode code point); false for anything else or out of range.
bool ParseInput(const std::string& line, InputEvent* event);

// Hands the event to the desktop as the machine's user's input, from the calling
// thread; "" or why it could not.
std::string DeliverInput(const InputEvent& event);

}  // namespace qw::cli::view
