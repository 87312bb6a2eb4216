// A program for the desktop tests that sends from several threads at once, so
// that many threads make their first send to one window together.
//   link_sender TARGET THREADS [MSG]
// TARGET is a window handle (0x...) or a class name (FindWindowA). Each thread
// makes its message queue, then the program prints "ready". Every "go" line on
// standard input lets all threads send MSG (default WM_USER+1) with wParam the
// thread's number and lParam 1000 at the same moment, each with
// SendMessageTimeoutA (30 s); each prints "sent THREAD RESULT ERROR" when its
// send returns, and "waiting" lines come every 2 s while some still wait. End of
// input ends the program.
#include <errhandlingapi.h>
#include <winuser.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr UINT kTimeoutMs = 30000;

std::mutex lock;
std::condition_variable changed;
int round = 0;     // rounds started
int queued = 0;    // threads with their queue
int answered = 0;  // sends of this round that returned
int threads = 0;

void Say(const std::string& line) {
    std::cout << line << std::endl;
}

void Sender(HWND target, UINT msg, int number) {
    MSG probe;
    PeekMessageA(&probe, HWND(), 0, 0, PM_NOREMOVE);  // the queue exists from here on
    int seen = 0;
    {
        std::lock_guard guard(lock);
        ++queued;
    }
    changed.notify_all();
    for (;;) {
        {
            std::unique_lock guard(lock);
            changed.wait(guard, [&] { return round > seen; });
            seen = round;
        }
        DWORD_PTR result = 0;
        SetLastError(0);
        LRESULT ok = SendMessageTimeoutA(target, msg, static_cast<WPARAM>(number), 1000,
                                         SMTO_NORMAL, kTimeoutMs, &result);
        DWORD error = ok ? 0 : GetLastError();
        std::lock_guard guard(lock);
        Say("sent " + std::to_string(number) + " " + std::to_string(ok ? result : 0) + " " +
            std::to_string(error));
        ++answered;
        changed.notify_all();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: link_sender TARGET THREADS [MSG]\n";
        return 2;
    }
    std::string target = argv[1];
    threads = std::stoi(argv[2]);
    UINT msg = argc > 3 ? static_cast<UINT>(std::stoul(argv[3], nullptr, 0)) : WM_USER + 1;
    HWND hwnd = target.rfind("0x", 0) == 0
                    ? HWND(static_cast<uint32_t>(std::stoul(target, nullptr, 16)))
                    : FindWindowA(target.c_str(), nullptr);
    if (!hwnd) {
        std::cerr << "link_sender: no window " << target << "\n";
        return 1;
    }
    for (int i = 0; i < threads; ++i) std::thread(Sender, hwnd, msg, i).detach();
    {
        std::unique_lock guard(lock);
        changed.wait(guard, [] { return queued == threads; });
        Say("ready");
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line != "go") continue;
        std::unique_lock guard(lock);
        answered = 0;
        ++round;
        changed.notify_all();
        while (
            !changed.wait_for(guard, std::chrono::seconds(2), [] { return answered == threads; }))
            Say("waiting");
    }
    // The senders wait for a round that never comes; leaving ends them.
    std::quick_exit(0);
}
