#include "ScriptedUser.h"

#include <stdexcept>
#include <vector>

#include "desktop/client/InputScript.h"
#include "kernel/CodePage.h"
#include "kernel/Hex.h"

namespace qw::test {
namespace {

namespace script = desktop::script;

void Require(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error("the scripted user could not " + what);
}

}  // namespace

HWND ScriptedUser::Find(const std::string& target) const {
    std::vector<HWND> found;
    std::string error;
    Require(script::Find(target, &found, &error), "read the target " + target + ": " + error);
    Require(!found.empty(), "find " + target);
    return found.front();
}

bool ScriptedUser::Exists(const std::string& target) const {
    std::vector<HWND> found;
    std::string error;
    Require(script::Find(target, &found, &error), "read the target " + target + ": " + error);
    return !found.empty();
}

HWND ScriptedUser::WaitFor(const std::string& target, std::chrono::milliseconds timeout) const {
    HWND found;
    std::string error;
    Require(script::WaitFor(target, timeout, false, &found, &error), "see " + target + " " + error);
    return found;
}

void ScriptedUser::WaitGone(const std::string& target, std::chrono::milliseconds timeout) const {
    std::string error;
    Require(script::WaitFor(target, timeout, true, nullptr, &error), "see " + target + " go");
}

void ScriptedUser::MoveTo(int x, int y) const {
    Require(script::MoveTo(x, y), "move the mouse");
}

void ScriptedUser::MoveTo(HWND hwnd) const {
    POINT p = script::CentreOf(hwnd);
    MoveTo(p.x, p.y);
}

HWND ScriptedUser::Click(int x, int y, Button button) const {
    HWND target;
    Require(script::Click(x, y, button, false, &target), "click");
    return target;
}

HWND ScriptedUser::Click(HWND hwnd, Button button) const {
    POINT p = script::CentreOf(hwnd);
    return Click(p.x, p.y, button);
}

HWND ScriptedUser::DoubleClick(int x, int y) const {
    HWND target;
    Require(script::Click(x, y, kLeft, true, &target), "double-click");
    return target;
}

void ScriptedUser::Press(Button button) const {
    Require(script::Press(button), "press a button");
}

void ScriptedUser::Release(Button button) const {
    Require(script::Release(button), "release a button");
}

void ScriptedUser::Wheel(int delta) const {
    Require(script::Wheel(delta), "turn the wheel");
}

HWND ScriptedUser::Key(const std::string& chord) const {
    std::vector<UINT> keys;
    std::string error;
    Require(script::ParseChord(chord, &keys, &error), "read the keys " + chord + ": " + error);
    HWND target;
    Require(script::PressChord(keys, &target), "press " + chord);
    return target;
}

namespace {
UINT OneKey(const std::string& key) {
    std::vector<UINT> keys;
    std::string error;
    Require(script::ParseChord(key, &keys, &error) && keys.size() == 1,
            "read the key " + key + ": " + error);
    return keys.front();
}
}  // namespace

void ScriptedUser::KeyDown(const std::string& key) const {
    Require(script::KeyDown(OneKey(key)), "press " + key);
}

void ScriptedUser::KeyUp(const std::string& key) const {
    Require(script::KeyUp(OneKey(key)), "release " + key);
}

HWND ScriptedUser::Type(const std::string& utf8) const {
    HWND target;
    Require(script::Type(codepage::Utf8ToAnsi(utf8), &target), "type");
    return target;
}

std::string ScriptedUser::Text(HWND hwnd) const {
    return codepage::AnsiToUtf8(script::TextOf(hwnd));
}

LRESULT ScriptedUser::Check(HWND hwnd) const {
    LRESULT check = 0;
    Require(script::CheckOf(hwnd, &check), "read the check state of " + Hex(hwnd));
    return check;
}

}  // namespace qw::test
