#include "InputPeer.h"

#include <sstream>

#include "testsupport/TestMachine.h"

namespace qw::test {

InputPeer::InputPeer() : child_((BinDir().parent_path() / "tests" / "input_peer").string()) {
    std::istringstream ready(Expect("ready "));
    long pid = 0;
    ready >> pid >> tid_;
}

std::string InputPeer::Expect(const std::string& prefix) {
    for (;;) {
        std::string line = child_.ReadLine();
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    }
}

std::string InputPeer::Ask(const std::string& line, const std::string& prefix) {
    Command(line);
    return Expect(prefix);
}

HWND InputPeer::Window(const std::string& name, int x, int y, int cx, int cy,
                       const std::string& flags) {
    std::string h = Ask("window " + name + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                            std::to_string(cx) + " " + std::to_string(cy) + " " + flags,
                        "made " + name + " ");
    return HWND(static_cast<uint32_t>(std::stoul(h, nullptr, 0)));
}

HWND InputPeer::Child(const std::string& parent, const std::string& name, int id, int x, int y,
                      int cx, int cy, const std::string& flags) {
    std::string h = Ask("child " + parent + " " + name + " " + std::to_string(id) + " " +
                            std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(cx) +
                            " " + std::to_string(cy) + " " + flags,
                        "made " + name + " ");
    return HWND(static_cast<uint32_t>(std::stoul(h, nullptr, 0)));
}

std::string InputPeer::NextOf(std::initializer_list<const char*> prefixes) {
    for (;;) {
        std::string line = child_.ReadLine();
        for (const char* p : prefixes)
            if (line.rfind(p, 0) == 0) return line;
    }
}

}  // namespace qw::test
