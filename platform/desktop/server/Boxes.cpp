#include "desktop/server/Boxes.h"

#include <winerror.h>
#include <winuser.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "desktop/protocol/BoxButtons.h"
#include "desktop/server/Client.h"
#include "desktop/server/ServerLog.h"
#include "kernel/EventsLog.h"
#include "kernel/Machine.h"

namespace qw::desktop::server {
namespace {

// "box open|answer|gone id=N owner=HWND pid=N style=HEX [answer=ID by=WHO] caption=".." text=".."".
void Log(const proto::BoxInfo& box, const std::string& what, const std::string& answer = {},
         const std::string& by = {}) {
    events::Line line("box " + what);
    line.Add("id", box.id).Add("owner", box.owner).Add("pid", box.pid).AddHex("style", box.style);
    if (!answer.empty()) line.Add("answer", answer).Add("by", by);
    events::Record(line.Quoted("caption", box.caption).Quoted("text", box.text));
}

// One quoted text at `pos`; false when it is not closed.
bool ReadQuoted(const std::string& line, size_t* pos, std::string* out) {
    if (*pos >= line.size() || line[*pos] != '"') return false;
    for (size_t i = *pos + 1; i < line.size(); ++i) {
        if (line[i] == '\\') {
            if (++i == line.size() || (line[i] != '"' && line[i] != '\\')) return false;
            *out += line[i];
        } else if (line[i] == '"') {
            *pos = i + 1;
            return true;
        } else {
            *out += line[i];
        }
    }
    return false;
}

}  // namespace

std::optional<std::vector<Expectation>> ParseUserScript(const std::string& script, size_t* badLine,
                                                        std::string* reason) {
    std::vector<Expectation> out;
    std::istringstream in(script);
    std::string line;
    for (size_t number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        *badLine = number;
        if (line.compare(start, 7, "expect ") != 0) {
            *reason = "a line is: expect \"TEXT\" answer ANSWER";
            return std::nullopt;
        }
        size_t pos = line.find_first_not_of(' ', start + 7);
        Expectation e;
        if (pos == std::string::npos || !ReadQuoted(line, &pos, &e.text)) {
            *reason = "the text must be in double quotes";
            return std::nullopt;
        }
        std::istringstream rest(line.substr(pos));
        std::string word, answer, extra;
        if (!(rest >> word >> answer) || word != "answer" || (rest >> extra)) {
            *reason = "the text is followed by: answer ANSWER";
            return std::nullopt;
        }
        std::optional<uint32_t> value = proto::ParseAnswer(answer);
        if (!value) {
            *reason = "unknown answer '" + answer + "'";
            return std::nullopt;
        }
        e.answer = *value;
        out.push_back(std::move(e));
    }
    return out;
}

std::optional<Expectation> Boxes::NextExpectation(std::string* bad) {
    Machine* machine = Machine::TryCurrent();
    if (machine == nullptr) return std::nullopt;
    std::ifstream file(machine->Dir() / "user.script", std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    size_t line = 0;
    std::string reason;
    auto script = ParseUserScript(text.str(), &line, &reason);
    if (!script) {
        *bad = "user.script line " + std::to_string(line) + ": " + reason;
        return std::nullopt;
    }
    if (consumed_ >= script->size()) return std::nullopt;
    return (*script)[consumed_++];
}

uint32_t Boxes::Open(Client& owner, const proto::OpenBoxRequest& request, uint32_t* id) {
    Box box{{++nextId_, owner.pid, owner.tid, request.owner, request.caption, request.text,
             request.style},
            &owner};
    *id = box.info.id;
    Log(box.info, "open");
    std::string bad;
    std::optional<Expectation> next = NextExpectation(&bad);
    uint32_t answer = 0;
    std::string by;
    if (next && next->text == request.text) {
        std::vector<uint32_t> buttons = proto::BoxButtons(request.style);
        if (std::find(buttons.begin(), buttons.end(), next->answer) != buttons.end()) {
            answer = next->answer;
            by = "script";
        } else {
            bad = "the script's answer " + proto::AnswerName(next->answer) +
                  " is not a button of the box";
        }
    } else if (next) {
        bad = "the script expected " + events::Quote(next->text);
    }
    if (answer == 0 && !bad.empty()) {
        // The program goes on as if its user pressed Enter.
        answer = proto::DefaultButton(request.style);
        by = "default";
        events::Record(events::Line("box unexpected").Add("id", box.info.id).Words(bad));
    }
    if (answer != 0) {
        Log(box.info, "answer", proto::AnswerName(answer), by);
        return answer;
    }
    boxes_.emplace(box.info.id, std::move(box));
    return 0;
}

uint32_t Boxes::Answer(uint32_t id, uint32_t answer) {
    auto it = boxes_.find(id);
    if (it == boxes_.end()) return ERROR_NOT_FOUND;
    std::vector<uint32_t> buttons = proto::BoxButtons(it->second.info.style);
    if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end())
        return ERROR_INVALID_PARAMETER;
    Log(it->second.info, "answer", proto::AnswerName(answer), "user");
    it->second.client->Send(proto::BoxAnsweredEvent{id, answer});
    boxes_.erase(it);
    return 0;
}

std::vector<proto::BoxInfo> Boxes::List() const {
    std::vector<proto::BoxInfo> out;
    for (const auto& [id, box] : boxes_) out.push_back(box.info);
    return out;
}

void Boxes::Forget(const Client& client) {
    for (auto it = boxes_.begin(); it != boxes_.end();) {
        if (it->second.client == &client) {
            Log(it->second.info, "gone");
            it = boxes_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace qw::desktop::server
