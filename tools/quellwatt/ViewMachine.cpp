#include "ViewMachine.h"

#include <winuser.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <iostream>
#include <sstream>

#include "Command.h"
#include "ViewInput.h"
#include "desktop/client/Screenshots.h"
#include "desktop/client/ThreadQueue.h"
#include "desktop/protocol/NonClient.h"
#include "desktop/protocol/Protocol.h"

namespace qw::cli::view {
namespace {

constexpr int kTile = 64;                   // the screen goes to the pages in tiles of this side
constexpr int kPollMs = 8;                  // how often the desktop is asked what changed
constexpr int kStatusMs = 1000;             // and the power status, besides after every action
constexpr size_t kPageQueueMax = 64 << 20;  // a page that reads nothing is let go
constexpr size_t kLogTail = 64 << 10;       // what a new page gets of each log

std::string Base64(const uint8_t* data, size_t size) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < size; i += 3) {
        uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
        out += digits[v >> 18], out += digits[(v >> 12) & 63], out += digits[(v >> 6) & 63],
            out += digits[v & 63];
    }
    if (i < size) {
        uint32_t v = uint32_t(data[i]) << 16 | (i + 1 < size ? uint32_t(data[i + 1]) << 8 : 0);
        out += digits[v >> 18], out += digits[(v >> 12) & 63];
        out += i + 1 < size ? digits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string Event(const std::string& name, const std::string& data) {
    return "event: " + name + "\ndata: " + data + "\n\n";
}

// A verb of the command line run here, as `quellwatt VERB ARGS` would; what it printed,
// or the failure.
bool RunVerb(const std::vector<std::string>& args, bool json, std::string* out) {
    for (const Verb& verb : Verbs()) {
        if (verb.name != args[0]) continue;
        std::ostringstream printed;
        std::streambuf* was = std::cout.rdbuf(printed.rdbuf());
        bool ok = false;
        try {
            Options options;
            options.json = json;
            ok = verb.run(std::vector<std::string>(args.begin() + 1, args.end()), options) == kOk;
            *out = printed.str();
        } catch (const std::exception& e) {
            *out = e.what();
        }
        std::cout.rdbuf(was);
        return ok;
    }
    *out = "no verb " + args[0];
    return false;
}

bool Number(const std::string& text, long low, long high, long* value) {
    if (text.empty() || text.size() > 4) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    *value = std::stol(text);
    return *value >= low && *value <= high;
}

}  // namespace

void Subscriber::Push(std::string event) {
    std::lock_guard guard(lock_);
    if (closed_) return;
    bytes_ += event.size();
    queue_.push_back(std::move(event));
    if (bytes_ > kPageQueueMax) closed_ = true;
    ready_.notify_one();
}

std::vector<std::string> Subscriber::Take(int ms) {
    std::unique_lock guard(lock_);
    ready_.wait_for(guard, std::chrono::milliseconds(ms),
                    [&] { return closed_ || !queue_.empty(); });
    std::vector<std::string> out(std::make_move_iterator(queue_.begin()),
                                 std::make_move_iterator(queue_.end()));
    queue_.clear();
    bytes_ = 0;
    return out;
}

void Subscriber::Close() {
    std::lock_guard guard(lock_);
    closed_ = true;
    ready_.notify_all();
}

bool Subscriber::Closed() {
    std::lock_guard guard(lock_);
    return closed_;
}

bool HardwareArgs(const std::string& line, std::vector<std::string>* args) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    long a = 0, b = 0;
    if (words.size() == 2 && words[0] == "cable" && (words[1] == "in" || words[1] == "out"))
        *args = {"power", words[1] == "in" ? "ac" : "battery"};
    else if (words.size() == 3 && words[0] == "charge" && Number(words[1], 1, 8, &a) &&
             Number(words[2], 0, 100, &b))
        *args = {"battery", "charge", std::to_string(b), "--battery", std::to_string(a)};
    else if (words.size() == 2 && words[0] == "lid" && (words[1] == "open" || words[1] == "close"))
        *args = words;
    else if (words.size() == 2 && words[0] == "button" &&
             (words[1] == "power" || words[1] == "sleep"))
        *args = words;
    else if (words.size() == 2 && words[0] == "console" &&
             (words[1] == "connect" || words[1] == "disconnect"))
        *args = words;
    else if (words.size() == 2 && words[0] == "power" &&
             (words[1] == "suspend" || words[1] == "resume"))
        *args = words;
    else
        return false;
    return true;
}

ViewMachine::ViewMachine(std::string machineDir) : dir_(std::move(machineDir)) {}

ViewMachine::~ViewMachine() {
    {
        std::lock_guard guard(lock_);
        stop_ = true;
        wake_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
}

void ViewMachine::Start() {
    thread_ = std::thread([this] { Loop(); });
}

std::shared_ptr<Subscriber> ViewMachine::Subscribe() {
    auto page = std::make_shared<Subscriber>();
    std::lock_guard guard(lock_);
    fresh_.push_back(page);
    wake_.notify_all();
    return page;
}

std::string ViewMachine::Run(std::function<std::string()> job) {
    auto done = std::make_shared<std::promise<std::string>>();
    std::future<std::string> answer = done->get_future();
    {
        std::lock_guard guard(lock_);
        if (stop_ || !running_) return "the machine is not running";
        jobs_.push_back([job = std::move(job), done] { done->set_value(job()); });
        wake_.notify_all();
    }
    return answer.get();
}

std::string ViewMachine::Input(const std::string& line) {
    InputEvent event;
    if (!ParseInput(line, &event)) return "no such input";
    return Run([this, event] {
        if (event.kind == InputEvent::kMove || event.kind == InputEvent::kDown ||
            event.kind == InputEvent::kUp) {
            pointerX_ = event.x, pointerY_ = event.y;
            // Resting on a tray icon shows its tooltip, as the taskbar does.
            uint32_t hwnd = 0, id = 0;
            desktop::proto::TrayPlacesReply places;
            if (desktop::ThreadQueue::Current().Call(desktop::proto::TrayPlacesRequest{}, &places))
                for (const auto& p : places.places)
                    if (event.x >= p.rect.left && event.x < p.rect.right && event.y >= p.rect.top &&
                        event.y < p.rect.bottom)
                        hwnd = p.hwnd.value, id = p.id;
            if (event.kind != InputEvent::kMove) hwnd = 0, id = 0;  // a click hides it
            if (hwnd != tipHwnd_ || id != tipId_) tipChanged_ = true;
            tipHwnd_ = hwnd, tipId_ = id;
        }
        return DeliverInput(event);
    });
}

std::string ViewMachine::Hardware(const std::string& line) {
    std::vector<std::string> args;
    if (!HardwareArgs(line, &args)) return "no such action";
    return Run([this, args] {
        std::string out;
        bool ok = RunVerb(args, false, &out);
        statusDue_ = true;
        return ok ? std::string() : out.empty() ? std::string("failed") : out;
    });
}

void ViewMachine::Broadcast(const std::string& event, bool anewOnly) {
    for (auto& page : anewOnly ? newPages_ : pages_) page->Push(event);
}

void ViewMachine::Screen(bool anew) {
    desktop::proto::ScreenChangesReply changes;
    if (!desktop::ThreadQueue::Current().Call(desktop::proto::ScreenChangesRequest{sequence_},
                                              &changes)) {
        running_ = false;
        return;
    }
    bool changed = changes.whole || !changes.rects.empty() || tipChanged_ || shown_.empty();
    sequence_ = changes.sequence;
    if (changed) {
        tipChanged_ = false;
        desktop::Picture picture;
        if (desktop::TakeScreenshot(HWND(), &picture, HWND(tipHwnd_), tipId_) != 0 ||
            picture.width != desktop::kScreenWidth || picture.height != desktop::kScreenHeight)
            return;
        bool first = shown_.empty();
        if (first) shown_.assign(picture.pixels.size(), 0xFFFFFFFF);  // no pixel is that
        std::vector<uint8_t> rgba;
        for (int ty = 0; ty < picture.height; ty += kTile)
            for (int tx = 0; tx < picture.width; tx += kTile) {
                int w = std::min(kTile, picture.width - tx),
                    h = std::min(kTile, picture.height - ty);
                bool differs = false;
                for (int y = ty; y < ty + h && !differs; ++y) {
                    size_t at = size_t(y) * picture.width + tx;
                    differs = std::memcmp(&shown_[at], &picture.pixels[at], size_t(w) * 4) != 0;
                }
                if (!differs) continue;
                rgba.resize(size_t(w) * h * 4);
                uint8_t* out = rgba.data();
                for (int y = ty; y < ty + h; ++y) {
                    size_t at = size_t(y) * picture.width + tx;
                    std::memcpy(&shown_[at], &picture.pixels[at], size_t(w) * 4);
                    for (int x = 0; x < w; ++x) {
                        uint32_t p = picture.pixels[at + x];
                        *out++ = uint8_t(p >> 16), *out++ = uint8_t(p >> 8), *out++ = uint8_t(p),
                        *out++ = 255;
                    }
                }
                Broadcast(Event("tile", std::to_string(tx) + " " + std::to_string(ty) + " " +
                                            std::to_string(w) + " " + std::to_string(h) + " " +
                                            Base64(rgba.data(), rgba.size())),
                          false);
            }
    }
    if (anew && !shown_.empty()) {
        // A new page gets the whole screen as the others have it.
        std::vector<uint8_t> rgba(size_t(desktop::kScreenWidth) * kTile * 4);
        for (int ty = 0; ty < desktop::kScreenHeight; ty += kTile) {
            int h = std::min<int>(kTile, desktop::kScreenHeight - ty);
            uint8_t* out = rgba.data();
            for (int y = ty; y < ty + h; ++y)
                for (int x = 0; x < desktop::kScreenWidth; ++x) {
                    uint32_t p = shown_[size_t(y) * desktop::kScreenWidth + x];
                    *out++ = uint8_t(p >> 16), *out++ = uint8_t(p >> 8), *out++ = uint8_t(p),
                    *out++ = 255;
                }
            Broadcast(
                Event("tile", "0 " + std::to_string(ty) + " " +
                                  std::to_string(desktop::kScreenWidth) + " " + std::to_string(h) +
                                  " " + Base64(rgba.data(), size_t(desktop::kScreenWidth) * h * 4)),
                true);
        }
    }
}

void ViewMachine::Logs(bool anew) {
    struct Log {
        const char* name;
        size_t* at;
    } logs[] = {{"events", &eventsAt_}, {"trace", &traceAt_}};
    for (const Log& log : logs) {
        std::ifstream in(dir_ + "/" + log.name + ".log", std::ios::binary);
        if (!in) continue;
        in.seekg(0, std::ios::end);
        size_t size = size_t(in.tellg());
        if (size < *log.at) *log.at = 0;  // made anew
        auto send = [&](size_t from, size_t to, bool fresh) {
            std::string text(to - from, '\0');
            in.seekg(std::streamoff(from));
            in.read(text.data(), std::streamsize(text.size()));
            size_t pos = 0;
            if (fresh && from > 0) pos = text.find('\n') + 1;  // from a whole line on
            for (size_t nl; (nl = text.find('\n', pos)) != std::string::npos; pos = nl + 1) {
                std::string line = text.substr(pos, nl - pos);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                Broadcast(Event(log.name, line), fresh);
            }
            return from + pos;  // what is read of whole lines
        };
        if (anew) send(*log.at > kLogTail ? *log.at - kLogTail : 0, *log.at, true);
        if (size > *log.at) *log.at = send(*log.at, size, false);
    }
}

void ViewMachine::Status(bool anew) {
    static auto last = std::chrono::steady_clock::now();
    auto now = std::chrono::steady_clock::now();
    if (now - last >= std::chrono::milliseconds(kStatusMs)) statusDue_ = true;
    if (statusDue_) {
        statusDue_ = false;
        last = now;
        std::string out;
        if (RunVerb({"machine", "show"}, true, &out)) {
            while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
            std::replace(out.begin(), out.end(), '\n', ' ');
            if (out != status_) {
                status_ = out;
                Broadcast(Event("status", status_), false);
            }
        }
    }
    if (anew && !status_.empty()) Broadcast(Event("status", status_), true);
}

void ViewMachine::Loop() {
    for (;;) {
        std::deque<std::function<void()>> jobs;
        std::vector<std::shared_ptr<Subscriber>> fresh;
        {
            std::unique_lock guard(lock_);
            wake_.wait_for(guard, std::chrono::milliseconds(kPollMs),
                           [&] { return stop_ || !jobs_.empty() || !fresh_.empty(); });
            if (stop_) break;
            jobs.swap(jobs_);
        }
        for (auto& job : jobs) job();
        {
            std::lock_guard guard(lock_);
            fresh.swap(fresh_);
            pages_.erase(
                std::remove_if(pages_.begin(), pages_.end(), [](auto& p) { return p->Closed(); }),
                pages_.end());
        }
        newPages_ = std::move(fresh);
        bool anew = !newPages_.empty();
        Screen(anew);
        Logs(anew);
        Status(anew);
        {
            std::lock_guard guard(lock_);
            for (auto& p : newPages_) pages_.push_back(p);
            newPages_.clear();
            if (!running_) break;
        }
    }
    std::lock_guard guard(lock_);
    running_ = false;
    for (auto& job : jobs_) job();
    jobs_.clear();
    for (auto& p : pages_) p->Close();
}

}  // namespace qw::cli::view
