#include "Peer.h"

#include <sstream>
#include <stdexcept>

#include "testsupport/TestMachine.h"

namespace qw::test {

Peer::Peer() : child_((BinDir().parent_path() / "tests" / "desktop_peer").string()) {
    std::istringstream ready(Expect("ready "));
    long pid = 0;
    ready >> pid >> tid_;
}

Peer::~Peer() = default;

void Peer::Command(const std::string& line) {
    child_.WriteLine(line);
}

std::string Peer::Expect(const std::string& prefix) {
    for (;;) {
        std::string line = child_.ReadLine();
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    }
}

std::string Peer::Ask(const std::string& line, const std::string& prefix) {
    Command(line);
    return Expect(prefix);
}

void Peer::Kill() {
    child_.Kill();
}

int Peer::Wait() {
    return child_.Wait();
}

}  // namespace qw::test
