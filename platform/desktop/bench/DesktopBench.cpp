// Cross-process messaging, beside a bare Unix-socket ping-pong between two
// processes measured in the same run: SendMessageA over the link between the two
// threads, PostMessageA through desktopd.
//   SendMessageA round trip: target within 3x the bare ping-pong.
//   PostMessageA: target at least 100,000 messages a second, received.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <winuser.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../tests/BootedMachine.h"
#include "../tests/Peer.h"

namespace {

// A desktopd with one peer program that owns a window, shared by the benchmarks.
struct Stage {
    qw::test::BootedMachine booted;
    qw::test::Peer peer;
    HWND hwnd;
    long posted = 0;
    Stage() {
        hwnd = HWND(static_cast<uint32_t>(
            std::stoul(peer.Ask("window BenchClass Bench", "hwnd "), nullptr, 0)));
    }
};

Stage* staged = nullptr;

Stage& stage() {
    if (staged == nullptr) staged = new Stage;
    return *staged;
}

void BM_UnixSocketPingPong(benchmark::State& state) {
    int pair[2];
    socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
    pid_t child = fork();
    if (child == 0) {
        close(pair[0]);
        char buf[64];
        while (read(pair[1], buf, sizeof buf) == sizeof buf)
            if (write(pair[1], buf, sizeof buf) != sizeof buf) break;
        _exit(0);
    }
    close(pair[1]);
    char buf[64] = {};
    for (auto _ : state) {
        if (write(pair[0], buf, sizeof buf) != sizeof buf) state.SkipWithError("write");
        if (read(pair[0], buf, sizeof buf) != sizeof buf) state.SkipWithError("read");
    }
    close(pair[0]);
    waitpid(child, nullptr, 0);
}
BENCHMARK(BM_UnixSocketPingPong)->UseRealTime();

void BM_SendMessageRoundTrip(benchmark::State& state) {
    Stage& s = stage();
    for (auto _ : state) {
        LRESULT r = SendMessageA(s.hwnd, WM_USER + 1, 1, 2);
        if (r != 3) state.SkipWithError("wrong answer");
    }
}
BENCHMARK(BM_SendMessageRoundTrip)->UseRealTime();

// Posts a batch and waits until the receiver has taken every message of it.
void BM_PostMessageThroughput(benchmark::State& state) {
    Stage& s = stage();
    const long batch = 10000;
    for (auto _ : state) {
        for (long i = 0; i < batch; ++i)
            if (!PostMessageA(s.hwnd, WM_USER + 5, 0, 0)) state.SkipWithError("post failed");
        s.posted += batch;
        PostMessageA(s.hwnd, WM_USER + 6, 0, 0);
        if (std::stol(s.peer.Expect("count ")) != s.posted) state.SkipWithError("messages lost");
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PostMessageThroughput)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    // The programs are in the build's bin/ and tests/ folders beside this one.
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) setenv("QW_BIN", (self.parent_path().parent_path() / "bin").c_str(), 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete staged;  // shuts the server down
    return 0;
}
