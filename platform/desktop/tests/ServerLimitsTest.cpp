// desktopd at its limits: a client that never reads what it asked for. The
// others go on being served.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BootedMachine.h"
#include "RawClient.h"
#include "desktop/client/DesktopControl.h"
#include "desktop/protocol/Wire.h"

namespace qw::test {
namespace {

using namespace qw::desktop::proto;

class ServerLimits : public ::testing::Test {
protected:
    std::filesystem::path Socket() const { return booted.Machine().Dir() / "desktop.sock"; }
    bool Serving() const {
        desktop::control::ServerStatus status;
        return desktop::control::Query(Socket(), &status);
    }
    std::string Log() const { return booted.Machine().ReadFile("desktopd.log"); }
    // A control connection that has been greeted; null when the server hung up instead.
    std::unique_ptr<RawClient> Greeted() const {
        auto raw = std::make_unique<RawClient>(Socket());
        // A refused connection may be closed before the greeting goes.
        bool written =
            raw->TryWrite(Frame(HelloRequest{kVersion, static_cast<uint32_t>(getpid()), 0}));
        std::string reply = written ? raw->Read(kHeaderSize) : std::string();
        if (reply.size() < kHeaderSize) {
            EXPECT_TRUE(raw->HungUp()) << "neither served nor refused";
            return nullptr;
        }
        raw->Read(Frame(HelloReply{}).size() - kHeaderSize);
        return raw;
    }
    BootedMachine booted;
};

TEST_F(ServerLimits, DropsAClientThatNeverReadsItsReplies) {
    auto raw = Greeted();
    ASSERT_TRUE(raw);
    std::string requests;
    for (int i = 0; i < 8192; ++i) requests += Frame(StatusRequest{});
    const size_t replyBytes = Frame(StatusReply{}).size();
    // Far more replies than any client may leave unread; the server hangs up first.
    const size_t enough = size_t(128) << 20;
    bool hungUp = false;
    for (size_t asked = 0; !hungUp && asked * replyBytes < enough; asked += 8192)
        hungUp = !raw->TryWrite(requests);
    EXPECT_TRUE(hungUp || raw->HungUp());
    EXPECT_TRUE(Serving());
    std::string log = Log();
    EXPECT_NE(log.find("dropped pid " + std::to_string(getpid()) + " (control): does not read: "),
              std::string::npos)
        << log;
}

}  // namespace
}  // namespace qw::test
