// quellwatt boxes | quellwatt answer N ANSWER: the message boxes waiting for the
// machine's user, and answering one.
#include <winerror.h>

#include <iostream>

#include "Command.h"
#include "DesktopVerbs.h"
#include "desktop/client/DesktopControl.h"
#include "desktop/protocol/BoxButtons.h"

namespace qw::cli {
namespace {

std::string Buttons(uint32_t style) {
    std::string out;
    for (uint32_t b : desktop::proto::BoxButtons(style))
        out += (out.empty() ? "" : " ") + desktop::proto::AnswerName(b);
    return out;
}

int Boxes(const std::vector<std::string>& args, const Options& options) {
    if (!args.empty()) throw UsageError("boxes takes no arguments");
    RequireRunningDesktop();
    std::vector<desktop::proto::BoxInfo> boxes;
    if (!desktop::control::ListBoxes(&boxes)) throw Failure("the desktop did not answer");
    if (options.json) {
        std::cout << "[";
        bool first = true;
        for (const auto& b : boxes) {
            std::cout << (first ? "" : ",") << "{\"id\":" << b.id << ",\"pid\":" << b.pid
                      << ",\"owner\":" << JsonString(HexHandle(b.owner.value))
                      << ",\"style\":" << b.style << ",\"caption\":" << JsonString(b.caption)
                      << ",\"text\":" << JsonString(b.text) << ",\"buttons\":[";
            bool firstButton = true;
            for (uint32_t button : desktop::proto::BoxButtons(b.style)) {
                std::cout << (firstButton ? "" : ",")
                          << JsonString(desktop::proto::AnswerName(button));
                firstButton = false;
            }
            std::cout << "]}";
            first = false;
        }
        std::cout << "]\n";
        return kOk;
    }
    for (const auto& b : boxes)
        std::cout << b.id << "  " << b.pid << "  " << HexHandle(b.owner.value) << "  ["
                  << Buttons(b.style) << "]  " << b.caption << ": " << b.text << "\n";
    return kOk;
}

int Answer(const std::vector<std::string>& args, const Options&) {
    if (args.size() != 2) throw UsageError("answer needs N and IDOK|IDCANCEL|...|1..7");
    uint32_t id = 0;
    try {
        size_t used = 0;
        id = static_cast<uint32_t>(std::stoul(args[0], &used, 10));
        if (used != args[0].size()) throw std::invalid_argument(args[0]);
    } catch (const std::exception&) {
        throw UsageError("N '" + args[0] + "' is not a number");
    }
    std::optional<uint32_t> answer = desktop::proto::ParseAnswer(args[1]);
    if (!answer) throw UsageError("unknown answer '" + args[1] + "'");
    RequireRunningDesktop();
    uint32_t error = desktop::control::AnswerBox(id, *answer);
    if (error == ERROR_NOT_FOUND) throw Failure("no box " + args[0] + " waits");
    if (error == ERROR_INVALID_PARAMETER)
        throw Failure("box " + args[0] + " has no button " + desktop::proto::AnswerName(*answer));
    if (error != 0) throw Failure("the desktop did not answer");
    return kOk;
}

Registration boxes{{"boxes", "boxes\tthe message boxes waiting for an answer", Boxes}};
Registration answer{
    {"answer", "answer N IDOK|IDCANCEL|IDYES|IDNO|IDABORT|IDRETRY|IDIGNORE|1..7\tanswer box N",
     Answer}};

}  // namespace
}  // namespace qw::cli
