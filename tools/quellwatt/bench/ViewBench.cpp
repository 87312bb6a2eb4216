// The live view's cost: from a program's repaint to the page's stream having the
// tiles, and the desktop's round trips with a viewer attached (a page reading its
// stream) against none.
#include <benchmark/benchmark.h>
#include <winuser.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <condition_variable>
#include <istream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "desktop/client/ThreadQueue.h"
#include "desktop/protocol/Protocol.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// The machine booted, with the peer program's window and tray icon.
struct Machine {
    std::unique_ptr<test::LineChild> peer;
    HWND window;
    Machine() {
        test::Run("quellwatt", {"machine", "boot"});
        peer = std::make_unique<test::LineChild>(QW_VIEW_PEER);
        std::string ready = peer->ReadLine();
        window = HWND(static_cast<uint32_t>(std::stoul(ready.substr(6), nullptr, 16)));
    }
};

Machine& TheMachine() {
    static Machine machine;
    return machine;
}

// `quellwatt view` and one page reading its stream, counting the tiles that came.
class Viewer {
public:
    Viewer() : view_((test::BinDir() / "quellwatt").string(), {"view", "--port", "0"}) {
        std::string line = view_.ReadLine();
        std::string address = line.substr(line.find("http://127.0.0.1:"));
        port_ = std::stoi(address.substr(17));
        path_ = address.substr(address.find('/', 17));
        socket_.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), uint16_t(port_)));
        std::string request = "GET " + path_ +
                              "events HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                              "\r\n\r\n";
        asio::write(socket_, asio::buffer(request));
        reader_ = std::thread([this] { Read(); });
    }
    ~Viewer() {
        boost::system::error_code ec;
        socket_.shutdown(tcp::socket::shutdown_both, ec);
        socket_.close(ec);
        reader_.join();
        view_.Kill();
    }
    uint64_t Tiles() {
        std::lock_guard guard(lock_);
        return tiles_;
    }
    // The point inside the peer's window whose colour the page is watched for.
    static constexpr int kWatchX = 250, kWatchY = 200;
    // Waits until the page shows `rgb` there.
    void WaitColour(uint32_t rgb) {
        std::unique_lock guard(lock_);
        more_.wait(guard, [&] { return seenRgb_ == rgb || ended_; });
    }
    // Waits until more than `seen` tiles came.
    void WaitPast(uint64_t seen) {
        std::unique_lock guard(lock_);
        more_.wait(guard, [&] { return tiles_ > seen || ended_; });
    }

private:
    void Read() {
        asio::streambuf buffer;
        boost::system::error_code ec;
        bool tile = false;
        for (;;) {
            asio::read_until(socket_, buffer, '\n', ec);
            if (ec) break;
            std::istream in(&buffer);
            std::string line;
            std::getline(in, line);
            if (line.rfind("data: ", 0) == 0 && tile) Tile(line.substr(6));
            tile = line == "event: tile";
        }
        std::lock_guard guard(lock_);
        ended_ = true;
        more_.notify_all();
    }

    // A tile came: its pixel at the watched point, if it holds it.
    void Tile(const std::string& data) {
        std::istringstream in(data);
        int x, y, w, h;
        std::string pixels;
        in >> x >> y >> w >> h >> pixels;
        uint32_t rgb = seenRgb_;
        if (kWatchX >= x && kWatchX < x + w && kWatchY >= y && kWatchY < y + h) {
            size_t at = (size_t(kWatchY - y) * w + (kWatchX - x)) * 4;
            size_t group = at / 3 * 4;  // the base64 group that starts at or before it
            std::string bytes = Decode(pixels.substr(group, 12));
            size_t skip = at % 3;
            rgb = uint32_t(uint8_t(bytes[skip])) << 16 | uint32_t(uint8_t(bytes[skip + 1])) << 8 |
                  uint8_t(bytes[skip + 2]);
        }
        std::lock_guard guard(lock_);
        ++tiles_;
        seenRgb_ = rgb;
        more_.notify_all();
    }
    static std::string Decode(const std::string& text) {
        std::string out;
        uint32_t bits = 0;
        int count = 0;
        for (char c : text) {
            int v = c >= 'A' && c <= 'Z'   ? c - 'A'
                    : c >= 'a' && c <= 'z' ? c - 'a' + 26
                    : c >= '0' && c <= '9' ? c - '0' + 52
                    : c == '+'             ? 62
                    : c == '/'             ? 63
                                           : -1;
            if (v < 0) continue;
            bits = bits << 6 | uint32_t(v);
            count += 6;
            if (count >= 8) {
                count -= 8;
                out += char((bits >> count) & 0xFF);
            }
        }
        return out;
    }

    test::LineChild view_;
    int port_ = 0;
    std::string path_;
    asio::io_context io_;
    tcp::socket socket_{io_};
    std::thread reader_;
    std::mutex lock_;
    std::condition_variable more_;
    uint64_t tiles_ = 0;
    uint32_t seenRgb_ = 0xFFFFFFFF;
    bool ended_ = false;
};

void BM_RepaintToPage(benchmark::State& state) {
    Machine& m = TheMachine();
    Viewer viewer;
    viewer.WaitPast(11);      // the page has the screen: 12 strips
    static bool red = false;  // the window's colour changes with every repaint, run after run
    for (auto _ : state) {
        m.peer->WriteLine(red ? "fill FF0000" : "fill 00FF00");
        m.peer->ReadLine();  // "painted": the program drew it
        viewer.WaitColour(red ? 0xFF0000 : 0x00FF00);
        red = !red;
    }
}
BENCHMARK(BM_RepaintToPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// A request answered by desktopd itself (the notification area's icons).
void BM_DesktopRequestRoundTrip(benchmark::State& state) {
    TheMachine();
    std::unique_ptr<Viewer> viewer;
    if (state.range(0)) viewer = std::make_unique<Viewer>();
    desktop::ThreadQueue& queue = desktop::ThreadQueue::Current();
    for (auto _ : state) {
        desktop::proto::ListTrayReply reply;
        queue.Call(desktop::proto::ListTrayRequest{}, &reply);
        benchmark::DoNotOptimize(reply);
    }
    state.SetLabel(state.range(0) ? "viewer attached" : "no viewer");
}
BENCHMARK(BM_DesktopRequestRoundTrip)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// SendMessageA to the peer's window and its answer.
void BM_SendMessageRoundTrip(benchmark::State& state) {
    Machine& m = TheMachine();
    std::unique_ptr<Viewer> viewer;
    if (state.range(0)) viewer = std::make_unique<Viewer>();
    for (auto _ : state) benchmark::DoNotOptimize(SendMessageA(m.window, WM_NULL, 0, 0));
    state.SetLabel(state.range(0) ? "viewer attached" : "no viewer");
}
BENCHMARK(BM_SendMessageRoundTrip)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace qw
