// An input_peer program run by a test: windows made on command, and the input,
// focus and activation messages they print (programs/input_peer.cpp).
#pragma once

#include <winuser.h>

#include <initializer_list>
#include <string>

#include "testsupport/ChildProcess.h"

namespace qw::test {

class InputPeer {
public:
    InputPeer();
    unsigned Tid() const { return tid_; }
    void Command(const std::string& line) { child_.WriteLine(line); }
    // The next line that starts with `prefix` (what follows it); throws after 10 s.
    std::string Expect(const std::string& prefix);
    std::string Ask(const std::string& line, const std::string& prefix);
    // A popup (or a child of `parent`) at the rectangle; flags as the program takes them.
    HWND Window(const std::string& name, int x, int y, int cx, int cy,
                const std::string& flags = "-");
    HWND Child(const std::string& parent, const std::string& name, int id, int x, int y, int cx,
               int cy, const std::string& flags = "-");
    // The next line that starts with one of `prefixes`, skipping the others.
    std::string NextOf(std::initializer_list<const char*> prefixes);

private:
    LineChild child_;
    unsigned tid_ = 0;
};

}  // namespace qw::test
