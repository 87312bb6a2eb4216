// The message boxes that wait for the machine's user, and the script that
// answers them: <machine>/user.script, one expectation a line, taken in order:
//
//     # comment
//     expect "Save the changes?" answer IDYES
//
// The text is UTF-8 between double quotes (\" and \\ inside); the answer is a
// name IDOK ... IDNO or 1 ... 7. Every box is one events.log line when it opens
// and one when it is answered or its thread ended.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "desktop/protocol/Protocol.h"

namespace qw::desktop::server {

class Client;

struct Expectation {
    std::string text;
    uint32_t answer = 0;
};

// Parses a whole script; nullopt with the line number and reason of the first bad line.
std::optional<std::vector<Expectation>> ParseUserScript(const std::string& script, size_t* badLine,
                                                        std::string* reason);

class Boxes {
public:
    // Longer texts are refused: the events.log line must hold them.
    static constexpr size_t kMaxText = 4096;

    // Opens a box for `owner`'s thread. Returns the answer when the script gave one
    // at once, else 0: the box waits for Answer.
    uint32_t Open(Client& owner, const proto::OpenBoxRequest& request, uint32_t* id);
    // ERROR_NOT_FOUND, ERROR_INVALID_PARAMETER or 0 (the caller has heard BoxAnswered).
    uint32_t Answer(uint32_t id, uint32_t answer);
    std::vector<proto::BoxInfo> List() const;
    // The thread ended: its boxes vanish.
    void Forget(const Client& client);

private:
    struct Box {
        proto::BoxInfo info;
        Client* client;
    };
    // The next expectation of the script, if any; *bad when the script is broken.
    std::optional<Expectation> NextExpectation(std::string* bad);

    std::map<uint32_t, Box> boxes_;
    uint32_t nextId_ = 0;
    size_t consumed_ = 0;  // expectations of user.script used since the desktop started
};

}  // namespace qw::desktop::server
