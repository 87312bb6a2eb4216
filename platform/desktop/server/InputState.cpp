#include "desktop/server/InputState.h"

#include <winuser.h>

#include <cstdlib>

#include "desktop/protocol/NonClient.h"

namespace qw::desktop::server {

InputState::InputState() : x(kScreenWidth / 2), y(kScreenHeight / 2) {}

bool InputState::Press(uint32_t vk, bool down) {
    vk &= 0xFF;
    bool was = Down(vk);
    if (down) {
        if (!was) keys[vk] ^= 0x01;  // the toggle changes with each press
        keys[vk] |= 0x80;
    } else {
        keys[vk] &= static_cast<uint8_t>(~0x80);
    }
    // The generic key is down while either of its two is.
    auto generic = [&](uint32_t left, uint32_t right, uint32_t both) {
        if (vk != left && vk != right) return;
        bool any = Down(left) || Down(right);
        keys[both] = static_cast<uint8_t>((keys[both] & 0x01) | (any ? 0x80 : 0));
    };
    generic(VK_LSHIFT, VK_RSHIFT, VK_SHIFT);
    generic(VK_LCONTROL, VK_RCONTROL, VK_CONTROL);
    generic(VK_LMENU, VK_RMENU, VK_MENU);
    return was;
}

uint32_t InputState::MouseKeys() const {
    uint32_t mk = 0;
    if (Down(VK_LBUTTON)) mk |= MK_LBUTTON;
    if (Down(VK_RBUTTON)) mk |= MK_RBUTTON;
    if (Down(VK_MBUTTON)) mk |= MK_MBUTTON;
    if (Down(VK_SHIFT)) mk |= MK_SHIFT;
    if (Down(VK_CONTROL)) mk |= MK_CONTROL;
    return mk;
}

std::string InputState::KeyBytes() const {
    return std::string(reinterpret_cast<const char*>(keys), sizeof keys);
}

bool InputState::SecondClick(uint32_t button, uint32_t hwnd, uint32_t time, uint32_t ms,
                             int32_t width, int32_t height) {
    bool second = button == lastButton_ && hwnd == lastWindow_ && time - lastTime_ <= ms &&
                  std::abs(x - lastX_) <= width / 2 && std::abs(y - lastY_) <= height / 2;
    if (second) {
        lastButton_ = 0xFFFFFFFF;
    } else {
        lastButton_ = button;
        lastWindow_ = hwnd;
        lastTime_ = time;
        lastX_ = x;
        lastY_ = y;
    }
    return second;
}

void InputState::Forget(uint32_t hwnd) {
    if (focus == hwnd) focus = 0;
    if (active == hwnd) active = 0;
    if (capture == hwnd) capture = 0;
    if (under == hwnd) under = 0;
    if (lastWindow_ == hwnd) lastButton_ = 0xFFFFFFFF;
    if (tipHwnd_ == hwnd) tipHwnd_ = 0;
}

void InputState::OverTrayIcon(uint32_t hwnd, uint32_t id, uint32_t time) {
    if (hwnd == tipHwnd_ && id == tipId_) return;
    tipHwnd_ = hwnd;
    tipId_ = id;
    tipSince_ = time;
}

bool InputState::TipDue(uint32_t now, uint32_t hoverMs, uint32_t* hwnd, uint32_t* id) const {
    if (tipHwnd_ == 0 || now - tipSince_ < hoverMs) return false;
    *hwnd = tipHwnd_;
    *id = tipId_;
    return true;
}

}  // namespace qw::desktop::server
