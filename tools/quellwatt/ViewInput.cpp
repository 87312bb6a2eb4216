// Input from the live view: entered at the desktop as the machine's user's, as
// `quellwatt ui` enters it (desktop/client/InputScript.h), so hit testing, capture,
// focus and the hooks see it as they see any other input.
#include "ViewInput.h"

#include <winuser.h>

#include <sstream>

#include "desktop/client/InputScript.h"
#include "desktop/protocol/NonClient.h"
#include "kernel/CodePage.h"

namespace qw::cli::view {
namespace {

// The far edges are excluded: the last valid column is kScreenWidth - 1.
bool OnScreen(int x, int y) {
    return x >= 0 && y >= 0 && x < desktop::kScreenWidth && y < desktop::kScreenHeight;
}

}  // namespace

// Reads one line of a kind and its numbers, such as "move 10 20", "down 10 20 1", "keydown 13" or
// "char 65". *event is written only when the whole line is valid; on false the caller's event is
// untouched.
bool ParseInput(const std::string& line, InputEvent* event) {
    std::istringstream in(line);
    std::string kind;
    long a = 0, b = 0, c = 0;
    if (!(in >> kind)) return false;
    InputEvent e;
    if (kind == "move" || kind == "down" || kind == "up") {
        if (!(in >> a >> b)) return false;
        if (kind != "move" && !(in >> c)) return false;
        // The comparison with int catches values that the cast cuts where long is 64 bits:
        // 4294967306 would become 10 and pass as on screen. For a move, c is still 0 and passes.
        if (!OnScreen(int(a), int(b)) || a != int(a) || b != int(b) || c < 0 || c > 2) return false;
        e.kind = kind == "move"   ? InputEvent::kMove
                 : kind == "down" ? InputEvent::kDown
                                  : InputEvent::kUp;
        // For mouse events key holds the button, 0 to 2; for key events it holds the virtual-key
        // code.
        e.x = int(a), e.y = int(b), e.key = uint32_t(c);
    } else if (kind == "keydown" || kind == "keyup") {
        if (!(in >> a) || a < 1 || a > 254) return false;
        e.kind = kind == "keydown" ? InputEvent::kKeyDown : InputEvent::kKeyUp;
        e.key = uint32_t(a);
    } else if (kind == "char") {
        if (!(in >> a) || a < 32 || a > 0xFFFF) return false;
        // Typed in the machine's code page, as the keyboard layout gives it.
        std::string utf8;
        char32_t cp = char32_t(a);
        if (cp < 0x80) {
            utf8 = char(cp);
        } else if (cp < 0x800) {
            utf8 = {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
        } else {
            // U+20AC becomes E2 82 AC: the top 4 bits, then 6 and 6. The limit of 0xFFFF above
            // means three bytes are enough.
            utf8 = {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)),
                    char(0x80 | (cp & 0x3F))};
        }
        std::string ansi = codepage::Utf8ToAnsi(utf8);
        // The event carries a single byte, so a character that converts to none or several is
        // refused.
        if (ansi.size() != 1) return false;
        e.kind = InputEvent::kChar;
        // Through uint8_t, so that bytes from 0x80 up do not turn negative where char is signed.
        e.text = uint8_t(ansi[0]);
    } else {
        return false;
    }
    std::string rest;
    // Anything left over on the line makes it invalid.
    if (in >> rest) return false;
    *event = e;
    return true;
}

// Returns an empty string on success and the reason otherwise.
std::string DeliverInput(const InputEvent& e) {
    namespace script = desktop::script;
    bool done = false;
    switch (e.kind) {
        case InputEvent::kMove:
            done = script::MoveTo(e.x, e.y);
            break;
        case InputEvent::kDown:
            // The pointer is moved first so that the press lands at the event's own position; if
            // the move fails, nothing is pressed.
            done = script::MoveTo(e.x, e.y) && script::Press(int(e.key));
            break;
        case InputEvent::kUp:
            done = script::MoveTo(e.x, e.y) && script::Release(int(e.key));
            break;
        case InputEvent::kKeyDown:
            done = script::KeyDown(e.key);
            break;
        case InputEvent::kKeyUp:
            done = script::KeyUp(e.key);
            break;
        case InputEvent::kChar:
            done = script::Type(std::string(1, char(e.text)));
            break;
    }
    return done ? "" : "the desktop took no input";
}

}  // namespace qw::cli::view
