// Links between threads, made by desktopd while many programs start sending at
// once: each link's socket must reach the thread it was made for, and a thread
// that cannot take one must not leave its sender waiting for ever.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <winerror.h>
#include <winuser.h>

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BootedMachine.h"
#include "Peer.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

// A link_sender program: THREADS threads that send to one window together.
class Senders {
public:
    Senders(const std::string& target, int threads)
        : threads_(threads),
          child_((BinDir().parent_path() / "tests" / "link_sender").string(),
                 {target, std::to_string(threads)}) {
        EXPECT_EQ(child_.ReadLine(), "ready");
    }
    void Go() { child_.WriteLine("go"); }
    // Each thread's "sent" line of the round: thread number -> "RESULT ERROR".
    std::vector<std::string> Answers() {
        std::vector<std::string> answers(static_cast<size_t>(threads_));
        for (int got = 0; got < threads_;) {
            std::string line = child_.ReadLine();
            if (line == "waiting") continue;
            std::istringstream in(line);
            std::string word, rest;
            size_t thread = 0;
            in >> word >> thread;
            std::getline(in, rest);
            if (word != "sent" || thread >= answers.size()) {
                ADD_FAILURE() << "unexpected: " << line;
                continue;
            }
            answers[thread] = rest.substr(1);
            ++got;
        }
        return answers;
    }

private:
    int threads_;
    LineChild child_;
};

// What every thread of a round gets: WM_USER+1 answers wParam (its number) + 1000.
std::vector<std::string> Expected(int threads) {
    std::vector<std::string> expected;
    for (int i = 0; i < threads; ++i) expected.push_back(std::to_string(1000 + i) + " 0");
    return expected;
}

TEST(Links, ProgramsThatStartSendingAtOnceAreAllAnswered) {
    BootedMachine booted;
    Peer target;
    std::string hwnd = target.Ask("window LinkTarget -", "hwnd ");
    constexpr int kPrograms = 10, kThreads = 3;
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<Senders>> senders;
        for (int i = 0; i < kPrograms; ++i)
            senders.push_back(std::make_unique<Senders>(hwnd, kThreads));
        // Every thread's first send at once, then once more over the links made.
        for (int again = 0; again < 2; ++again) {
            for (auto& s : senders) s->Go();
            for (size_t i = 0; i < senders.size(); ++i)
                EXPECT_EQ(senders[i]->Answers(), Expected(kThreads))
                    << "round " << round << ", program " << i << (again ? ", again" : "");
            if (HasFailure()) return;  // the next rounds would only wait out their time-outs
        }
    }
    // A program that comes along afterwards is answered as well, without
    // waiting for anybody else to send.
    Senders single(hwnd, 1);
    single.Go();
    EXPECT_EQ(single.Answers(), Expected(1));
}

// The lowest descriptor number that process `pid` has free: its next open gets it.
int LowestFreeDescriptor(pid_t pid) {
    std::set<int> used;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        used.insert(std::stoi(entry.path().filename().string()));
    int free = 0;
    while (used.count(free) != 0) ++free;
    return free;
}

TEST(Links, AThreadThatCannotTakeALinkLeavesTheDesktopAndItsSenderHearsSo) {
    BootedMachine booted;
    Peer target, sender;
    std::string hwnd = target.Ask("window LinkTarget -", "hwnd ");
    // The target has no descriptor left for the link's socket.
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(LowestFreeDescriptor(target.Pid()));
    ASSERT_EQ(prlimit(target.Pid(), RLIMIT_NOFILE, &limit, nullptr), 0);
    // Its windows go with its queue, so the send ends as a send to a window
    // that died does.
    EXPECT_EQ(sender.Ask("send " + hwnd + " 0x401 1 2", "sent "),
              "0 " + std::to_string(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_FALSE(IsWindow(HWND(static_cast<uint32_t>(std::stoul(hwnd, nullptr, 0)))));
    EXPECT_EQ(target.Wait(), 0);  // its message loop ended
}

}  // namespace
}  // namespace qw::test
