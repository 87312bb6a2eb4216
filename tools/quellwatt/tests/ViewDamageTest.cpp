// What the desktop tells the live view: the part of the screen a program repainted,
// and nothing while nothing changes.
#include <gtest/gtest.h>
#include <winuser.h>

#include <chrono>
#include <thread>

#include "desktop/client/ThreadQueue.h"
#include "desktop/protocol/Protocol.h"
#include "desktop/server/Damage.h"
#include "kernel/Hex.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

desktop::proto::ScreenChangesReply Changes(uint64_t since) {
    desktop::proto::ScreenChangesReply reply;
    EXPECT_TRUE(
        desktop::ThreadQueue::Current().Call(desktop::proto::ScreenChangesRequest{since}, &reply));
    return reply;
}

// The clock's minute may turn between two questions and make one answer whole;
// it cannot turn twice in a row.
desktop::proto::ScreenChangesReply PartChanges(uint64_t since) {
    desktop::proto::ScreenChangesReply reply = Changes(since);
    if (reply.whole) reply = Changes(reply.sequence);
    return reply;
}

TEST(ScreenChanges, ARepaintIsWhereTheWindowDrewAndThenNothing) {
    test::TestMachine tm;
    ASSERT_EQ(test::Run("quellwatt", {"machine", "boot"}).exitCode, 0);
    test::LineChild peer(QW_VIEW_PEER);
    std::string ready = peer.ReadLine();
    ASSERT_EQ(ready.rfind("ready ", 0), 0u);
    HWND window(static_cast<uint32_t>(std::stoul(ready.substr(6), nullptr, 16)));

    desktop::proto::ScreenChangesReply first = Changes(0);
    EXPECT_TRUE(first.whole);  // a viewer that never looked
    desktop::proto::ScreenChangesReply quiet = PartChanges(first.sequence);
    EXPECT_FALSE(quiet.whole);
    EXPECT_TRUE(quiet.rects.empty());

    peer.WriteLine("fill 00FF00");
    ASSERT_EQ(peer.ReadLine(), "painted");
    // The notice comes over the program's own connection: asked again until it is in.
    desktop::proto::ScreenChangesReply painted;
    for (int i = 0; i < 2000; ++i) {
        painted = PartChanges(quiet.sequence);
        if (!painted.rects.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(painted.rects.empty());
    RECT client{}, frame{};
    GetClientRect(window, &client);
    POINT at{0, 0};
    ClientToScreen(window, &at);
    GetWindowRect(window, &frame);
    RECT all = {1 << 20, 1 << 20, -1, -1};
    for (const auto& r : painted.rects) {
        EXPECT_GE(r.left, frame.left);
        EXPECT_GE(r.top, frame.top);
        EXPECT_LE(r.right, frame.right);
        EXPECT_LE(r.bottom, frame.bottom);
        all = {std::min<LONG>(all.left, r.left), std::min<LONG>(all.top, r.top),
               std::max<LONG>(all.right, r.right), std::max<LONG>(all.bottom, r.bottom)};
    }
    EXPECT_LE(all.left, at.x);
    EXPECT_LE(all.top, at.y);
    EXPECT_GE(all.right, at.x + client.right);
    EXPECT_GE(all.bottom, at.y + client.bottom);

    desktop::proto::ScreenChangesReply after = PartChanges(painted.sequence);
    EXPECT_TRUE(after.rects.empty());
    EXPECT_FALSE(after.whole);
    peer.WriteLine("quit");
}

TEST(ScreenChanges, AViewerTooFarBehindIsToldEverythingMayHaveChanged) {
    desktop::server::Damage damage;
    bool whole = false;
    std::vector<RECT> rects;
    uint64_t start = damage.Since(0, &whole, &rects);
    EXPECT_TRUE(whole);
    damage.Add(RECT{-10, -10, 20, 30});  // cut to the screen
    damage.Add(RECT{5, 5, 5, 9});        // empty: no change
    uint64_t next = damage.Since(start, &whole, &rects);
    EXPECT_FALSE(whole);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].left, 0);
    EXPECT_EQ(rects[0].bottom, 30);
    for (size_t i = 0; i < desktop::server::Damage::kKept; ++i) damage.Add(RECT{0, 0, 1, 1});
    damage.Since(next, &whole, &rects);
    EXPECT_FALSE(whole);  // every change since is still kept
    EXPECT_EQ(rects.size(), desktop::server::Damage::kKept);
    damage.Add(RECT{0, 0, 1, 1});
    damage.Since(next, &whole, &rects);
    EXPECT_TRUE(whole);
    EXPECT_TRUE(rects.empty());
    // The window table changed: anything may have.
    uint64_t now = damage.Since(next + 1000, &whole, &rects);
    EXPECT_TRUE(whole);  // a sequence never given
    damage.Observe(7, 1);
    damage.Since(now, &whole, &rects);
    EXPECT_TRUE(whole);
}

}  // namespace
}  // namespace qw
