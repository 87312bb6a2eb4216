// The machine's side of the live view: one thread that talks to the machine for
// every page. It asks the desktop what changed on the screen, composes only then and
// sends the tiles that differ; it tails events.log and trace.log, sends the power
// status when it changes, and carries out what the pages ask (input, the hardware),
// one after another, through the same functions the command line's verbs use.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qw::cli::view {

// What one page hears: server-sent events, queued until its connection writes them.
class Subscriber {
public:
    void Push(std::string event);
    // The events queued, waiting at most `ms`; empty when none came or it was closed.
    std::vector<std::string> Take(int ms);
    void Close();
    bool Closed();

private:
    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<std::string> queue_;
    size_t bytes_ = 0;
    bool closed_ = false;
};

class ViewMachine {
public:
    explicit ViewMachine(std::string machineDir);
    ~ViewMachine();

    void Start();
    // A new page: it gets the whole screen, the logs so far and the status first.
    std::shared_ptr<Subscriber> Subscribe();
    // An input line (ViewInput.h) or a hardware action; "" or why not. Carried out on
    // the machine's thread, in the order asked.
    std::string Input(const std::string& line);
    std::string Hardware(const std::string& line);
    // False once the machine's desktop is gone.
    bool Running() const { return running_; }

private:
    std::string Run(std::function<std::string()> job);
    void Loop();
    void Screen(bool anew);
    void Logs(bool anew);
    void Status(bool anew);
    void Broadcast(const std::string& event, bool anewOnly);

    std::string dir_;
    std::thread thread_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::shared_ptr<Subscriber>> pages_, fresh_;  // fresh_: new, not yet served
    bool stop_ = false;
    std::atomic<bool> running_{true};

    // The machine thread's own.
    std::vector<std::shared_ptr<Subscriber>> newPages_;  // being served their first round
    uint64_t sequence_ = 0;
    std::vector<uint32_t> shown_;  // the screen as the pages have it
    int pointerX_ = -1, pointerY_ = -1;
    uint32_t tipHwnd_ = 0, tipId_ = 0;
    bool tipChanged_ = false;
    size_t eventsAt_ = 0, traceAt_ = 0;
    std::string status_;
    bool statusDue_ = true;
};

// "power ac", "battery charge N --battery K" ...: the hardware action a page may ask,
// as the command line's arguments; false for anything else.
bool HardwareArgs(const std::string& line, std::vector<std::string>* args);

}  // namespace qw::cli::view
