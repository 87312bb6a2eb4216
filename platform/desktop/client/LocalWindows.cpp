#include "desktop/client/LocalWindows.h"

#include <winerror.h>

#include <unordered_map>

namespace qw::desktop {
namespace {

struct State {
    std::unordered_map<uint32_t, std::shared_ptr<LocalWindow>> windows;
    std::vector<std::shared_ptr<WindowClass>> classes;
};

State& state() {
    static State* s = new State;  // outlives the threads that still use it at exit
    return *s;
}

bool Global(const WindowClass& c) {
    return (c.style & CS_GLOBALCLASS) != 0;
}

}  // namespace

std::mutex& LocalWindows::Lock() {
    static std::mutex* m = new std::mutex;
    return *m;
}

std::shared_ptr<LocalWindow> LocalWindows::Find(HWND hwnd) {
    std::lock_guard guard(Lock());
    auto it = state().windows.find(hwnd.value);
    return it == state().windows.end() ? nullptr : it->second;
}

void LocalWindows::Add(const std::shared_ptr<LocalWindow>& window) {
    std::lock_guard guard(Lock());
    state().windows[window->hwnd.value] = window;
    if (window->cls) ++window->cls->windows;
}

void LocalWindows::Remove(HWND hwnd) {
    std::shared_ptr<LocalWindow> doomed;
    std::lock_guard guard(Lock());
    auto it = state().windows.find(hwnd.value);
    if (it == state().windows.end()) return;
    doomed = std::move(it->second);
    state().windows.erase(it);
    if (doomed->cls) --doomed->cls->windows;
}

std::vector<HWND> LocalWindows::OfThread(uint32_t tid) {
    std::vector<HWND> out;
    std::lock_guard guard(Lock());
    for (const auto& [value, w] : state().windows)
        if (w->tid == tid) out.push_back(HWND(value));
    return out;
}

std::shared_ptr<WindowClass> LocalWindows::FindClass(const std::string& key, HINSTANCE instance) {
    std::lock_guard guard(Lock());
    std::shared_ptr<WindowClass> global;
    for (const auto& c : state().classes) {
        if (c->key != key) continue;
        if (c->instance == instance && !Global(*c)) return c;
        if (Global(*c)) global = c;
    }
    if (global) return global;
    // Without module handles of its own, a null instance stands for the program's
    // own module (as GetModuleHandle(NULL) does): it matches either way.
    for (const auto& c : state().classes)
        if (c->key == key && (!instance || !c->instance)) return c;
    return nullptr;
}

bool LocalWindows::AddClass(const std::shared_ptr<WindowClass>& cls) {
    std::lock_guard guard(Lock());
    for (const auto& c : state().classes) {
        if (c->key != cls->key) continue;
        if (Global(*c) || Global(*cls) || c->instance == cls->instance) return false;
    }
    state().classes.push_back(cls);
    return true;
}

bool LocalWindows::RemoveClass(const std::string& key, HINSTANCE instance, DWORD* error) {
    std::lock_guard guard(Lock());
    auto& classes = state().classes;
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if ((*it)->key != key || ((*it)->instance != instance && !Global(**it))) continue;
        if ((*it)->windows > 0) {
            *error = ERROR_CLASS_HAS_WINDOWS;
            return false;
        }
        classes.erase(it);
        return true;
    }
    *error = ERROR_CLASS_DOES_NOT_EXIST;
    return false;
}

}  // namespace qw::desktop
