// Random window messages to AQWMain.exe on a booted machine, as any program of the
// machine may send or post them: the product's registered messages, other registered
// names and any message number, with random parameters. It keeps running and answering,
// and the store keeps what no message may change.
//
// The suite sends a few thousand; the full run is
//   QW_BIN=build/bin AQW_RANDOM_MESSAGES=100000 build/tests/aqwmain_tests
//       --gtest_filter='ResidentMessages.*'
// (AQW_RANDOM_SEED picks another sequence.)
//
// A send of a message whose parameters point at memory points at real memory of this
// process (text, a buffer, a COPYDATASTRUCT), as any sender's would; the client refuses
// to post those, and to send the ones that cannot cross processes. The refusal boxes
// that peak shift shows are answered by a person thread.
//
// Left out, since they end the program as they should: WM_CLOSE, WM_DESTROY,
// WM_NCDESTROY, WM_QUIT, WM_ENDSESSION, WM_SYSCOMMAND SC_CLOSE and "WM_ARVENTO_SCHEME" 0.
// Left out for time: command 32780, which switches the machine's hibernation, after
// which every "WM_AQW_HIBERNATE" that disagrees with the machine waits its 3 s; so that
// message carries 1, the machine's state, as the Power Options guard would send it.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <winerror.h>
#include <winuser.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AQWMessages.h"
#include "ResidentMachine.h"
#include "desktop/client/DesktopControl.h"
#include "desktop/protocol/PointerMessages.h"

namespace aqwmain::test {
namespace {

constexpr UINT kSysClose = 0xF060;  // SC_CLOSE
constexpr WORD kHibernationToggle = 32780;
constexpr int kSuiteCount = 3000;

int FromEnvironment(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

// What the store holds that no message may change, and what it may only add to.
struct StoreImage {
    std::vector<AQW_PROFILE> installed;  // profiles 1..8
    AQW_ACTION action{};
    PERF_RATE rate{};
    AQW_DEFAULT_INFO defaults{};
    AQW_SYSTEM_INFO system{};
    int options[7]{};
    USHORT status = 0;

    static StoreImage Read(CRegistry& store) {
        StoreImage image;
        for (USHORT id = 1; id <= 8; ++id) {
            AQW_PROFILE p{};
            EXPECT_TRUE(store.ReadProfile(id, &p)) << "profile " << id;
            image.installed.push_back(p);
        }
        EXPECT_TRUE(store.ReadAction(&image.action));
        EXPECT_TRUE(store.ReadPerfRate(&image.rate));
        EXPECT_TRUE(store.GetADefaultInfo(&image.defaults));
        EXPECT_TRUE(store.GetASystemInfo(&image.system));
        int* o = image.options;
        EXPECT_TRUE(store.CheckActionSetupMethod(&o[0]));
        EXPECT_TRUE(store.CheckAutochangeEnable(&o[1]));
        EXPECT_TRUE(store.GetTrayIconSetup(&o[2], &o[3]));
        EXPECT_TRUE(store.CheckLimitedUserAQWCtrl(&o[4]));
        EXPECT_TRUE(store.CheckPSUserStatus(&o[5]));
        EXPECT_TRUE(store.CheckThemeActive(&o[6]));
        EXPECT_TRUE(store.CheckUserStatus(&image.status));
        return image;
    }
};

template <class T>
bool SameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A profile the profile manager's "duplicate" made: an installed one under a new number.
bool IsCopyOfAnInstalled(const AQW_PROFILE& p, const std::vector<AQW_PROFILE>& installed) {
    for (const AQW_PROFILE& original : installed) {
        AQW_PROFILE copy = p;
        copy.Profile.usProfileID = original.Profile.usProfileID;
        copy.Profile.ulBuiltIn = original.Profile.ulBuiltIn;
        if (SameBytes(copy, original)) return true;
    }
    return false;
}

LRESULT CALLBACK Quiet(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

// The machine's user: answers every box that opens (the refusals of peak shift), from a
// thread of its own, as a person at the screen would while the sender waits.
class Person {
public:
    Person() : thread_([this] { Run(); }) {}
    ~Person() {
        stop_ = true;
        thread_.join();
    }
    int Answered() const { return answered_; }

private:
    void Run() {
        while (!stop_) {
            std::vector<qw::desktop::proto::BoxInfo> boxes;
            if (qw::desktop::control::ListBoxes(&boxes))
                for (const auto& box : boxes)
                    if (qw::desktop::control::AnswerBox(box.id, IDOK) == 0) ++answered_;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::atomic<bool> stop_{false};
    std::atomic<int> answered_{0};
    std::thread thread_;
};

class Storm {
public:
    Storm(ResidentMachine& m, uint64_t seed) : m_(m), random_(seed) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Quiet;
        wc.lpszClassName = "ResidentStorm";
        RegisterClassA(&wc);
        live_ = CreateWindowExA(0, "ResidentStorm", "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
        HWND gone = CreateWindowExA(0, "ResidentStorm", "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(),
                                    HINSTANCE(), nullptr);
        gone_ = gone;
        DestroyWindow(gone);
        for (const char* name : {AQW_MSG_PWR_STATUS_REQUEST, AQW_MSG_PWR_STATUS, AQW_MSG_HOLD_TIME,
                                 AQW_MSG_PROFILE_CHANGE, AQW_MSG_ALARM_TASK, AQW_MSG_ARVENTO_SCHEME,
                                 AQW_MSG_HIBERNATE, AQW_MSG_PROFILE_MANAGER, AQW_MSG_PEAK_SHIFT})
            product_.push_back(RegisterWindowMessageA(name));
        others_.push_back(RegisterWindowMessageA("TaskbarCreated"));
        for (int i = 0; i < 8; ++i)
            others_.push_back(
                RegisterWindowMessageA(("ResidentStorm" + std::to_string(i)).c_str()));
        scheme_ = RegisterWindowMessageA(AQW_MSG_ARVENTO_SCHEME);
        hibernate_ = RegisterWindowMessageA(AQW_MSG_HIBERNATE);
    }
    ~Storm() { DestroyWindow(live_); }

    // One message, sent or posted; false when a send found no window or no answer.
    bool Next() {
        UINT msg = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        do {
            msg = Message();
            wParam = static_cast<WPARAM>(Parameter());
            lParam = Parameter();
            if (msg == hibernate_) wParam = 1;
        } while (Ends(msg, wParam) || (msg == WM_COMMAND && LOWORD(wParam) == kHibernationToggle));
        bool post = random_() % 2 == 0;
        Remember(post, msg, wParam, lParam);
        if (post) {
            ++posted;
            if (!PostMessageA(m_.Window(), msg, wParam, lParam)) ++refused;
            return true;
        }
        ++sent;
        // The memory a marshalled message points at lies in this process: give it some.
        std::string text;
        char buffer[513] = {};
        std::string bytes;
        COPYDATASTRUCT data{};
        switch (qw::desktop::proto::KindOf(msg)) {
            case qw::desktop::proto::Kind::TextIn:
                text = Bytes(random_() % 300);
                lParam = random_() % 8 == 0 ? 0 : reinterpret_cast<LPARAM>(text.c_str());
                break;
            case qw::desktop::proto::Kind::TextOut:
                wParam = random_() % sizeof buffer;
                lParam = reinterpret_cast<LPARAM>(buffer);
                break;
            case qw::desktop::proto::Kind::CopyData:
                bytes = Bytes(random_() % 256);
                data.dwData = static_cast<ULONG_PTR>(random_());
                data.cbData = static_cast<DWORD>(bytes.size());
                data.lpData = bytes.empty() ? nullptr : bytes.data();
                lParam = reinterpret_cast<LPARAM>(&data);
                break;
            default:
                break;
        }
        DWORD_PTR answer = 0;
        SetLastError(0);
        if (SendMessageTimeoutA(m_.Window(), msg, wParam, lParam, SMTO_NORMAL, 60000, &answer))
            return true;
        DWORD error = GetLastError();
        // A pointer that only means something in this process is not sent at all.
        return error != ERROR_TIMEOUT && error != ERROR_INVALID_WINDOW_HANDLE;
    }

    // The last messages, for a failure's report.
    std::string Recent() const {
        std::ostringstream out;
        for (const std::string& line : recent_) out << line << "\n";
        return out.str();
    }

    int sent = 0, posted = 0, refused = 0;

private:
    bool Ends(UINT msg, WPARAM wParam) const {
        switch (msg) {
            case WM_CLOSE:
            case WM_DESTROY:
            case WM_NCDESTROY:
            case WM_QUIT:
            case WM_ENDSESSION:
                return true;
            case WM_SYSCOMMAND:
                return (wParam & 0xFFF0) == kSysClose;
            default:
                return msg == scheme_ && wParam == 0;
        }
    }

    UINT Message() {
        switch (random_() % 4) {
            case 0:
            case 1:
                return product_[random_() % product_.size()];
            case 2:
                return random_() % 2 ? others_[random_() % others_.size()]
                                     : static_cast<UINT>(random_() % (WM_USER + 0x10));
            default:
                return static_cast<UINT>(random_() % 0x10000);
        }
    }

    LPARAM Parameter() {
        switch (random_() % 9) {
            case 0:
                return 0;
            case 1:
                return static_cast<LPARAM>(random_() % 10);
            case 2:
                return static_cast<LPARAM>(random_() % 140);  // around the profile numbers
            case 3:
                return static_cast<LPARAM>(static_cast<uint32_t>(random_()));
            case 4:
                return static_cast<LPARAM>(random_());
            case 5:
                return static_cast<LPARAM>(m_.Window().value);
            case 6:
                return static_cast<LPARAM>(live_.value);
            case 7:
                return static_cast<LPARAM>(gone_.value);
            default:
                return -static_cast<LPARAM>(random_() % 3 + 1);
        }
    }

    std::string Bytes(size_t n) {
        std::string s(n, '\0');
        for (char& c : s) c = static_cast<char>(random_() % 255 + 1);
        return s;
    }

    void Remember(bool post, UINT msg, WPARAM wParam, LPARAM lParam) {
        std::ostringstream line;
        line << (post ? "post 0x" : "send 0x") << std::hex << msg << " 0x" << wParam << " 0x"
             << lParam;
        recent_.push_back(line.str());
        if (recent_.size() > 20) recent_.pop_front();
    }

    ResidentMachine& m_;
    std::mt19937_64 random_;
    HWND live_{}, gone_{};
    std::vector<UINT> product_, others_;
    UINT scheme_ = 0, hibernate_ = 0;
    std::deque<std::string> recent_;
};

TEST(ResidentMessages, RandomMessagesLeaveItRunningAndAnsweringAndTheStoreWhole) {
    const int count = FromEnvironment("AQW_RANDOM_MESSAGES", kSuiteCount);
    const uint64_t seed = static_cast<uint64_t>(FromEnvironment("AQW_RANDOM_SEED", 20260));
    ResidentMachine m;
    ASSERT_TRUE(m.Store().EnableAutochange(TRUE));
    ASSERT_TRUE(m.Start());
    StoreImage before = StoreImage::Read(m.Store());
    const UINT manager = RegisterWindowMessageA(AQW_MSG_PROFILE_MANAGER);

    Person person;
    Storm storm(m, seed);
    auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= count; ++i) {
        ASSERT_TRUE(storm.Next()) << "message " << i << " of seed " << seed << ":\n"
                                  << storm.Recent();
        if (i % 200 == 0 || i == count) {
            // Behind what was posted so far: it still takes messages and answers.
            ASSERT_NO_THROW(m.Sync()) << "message " << i << " of seed " << seed << ":\n"
                                      << storm.Recent();
            ASSERT_EQ(SendMessageA(m.Window(), manager, 3, 0), 1) << "message " << i;
        }
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << count << " messages (" << storm.sent << " sent, " << storm.posted << " posted, "
              << storm.refused << " posts refused), " << person.Answered() << " boxes answered, in "
              << seconds << " s\n";
    m.Sync();
    EXPECT_TRUE(m.Running());

    // Every profile reads; the installed ones are as they were, the others their copies.
    qw::test::RunResult listed = m.Quellwatt({"profiles"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    StoreImage after = StoreImage::Read(m.Store());
    for (size_t i = 0; i < before.installed.size(); ++i)
        EXPECT_TRUE(SameBytes(before.installed[i], after.installed[i])) << "profile " << i + 1;
    int enumerated = 0;
    AQW_PROFILE p{};
    for (int index = 0; m.Store().EnumProfile(&index, &p); ++index) {
        ++enumerated;
        if (p.Profile.usProfileID > 8) {
            EXPECT_TRUE(IsCopyOfAnInstalled(p, before.installed)) << p.Profile.usProfileID;
        }
    }
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
    EXPECT_EQ(enumerated, m.Store().GetProfileCount());
    EXPECT_TRUE(SameBytes(before.action, after.action));
    EXPECT_TRUE(SameBytes(before.rate, after.rate));
    EXPECT_TRUE(SameBytes(before.defaults, after.defaults));
    EXPECT_TRUE(SameBytes(before.system, after.system));
    EXPECT_TRUE(SameBytes(before.options, after.options));
    EXPECT_EQ(before.status, after.status);
    // The numbers the store keeps name profiles it has.
    USHORT active = 0, ac = 0, dc = 0, first = 0, second = 0;
    ASSERT_TRUE(m.Store().GetActiveID(&active));
    ASSERT_TRUE(m.Store().GetACStandardID(&ac));
    ASSERT_TRUE(m.Store().GetDCStandardID(&dc));
    ASSERT_TRUE(m.Store().GetPSProfileID(&first, &second));
    for (USHORT id : {active, ac, dc, first, second})
        EXPECT_TRUE(m.Store().ReadProfile(id, &p)) << id;
}

}  // namespace
}  // namespace aqwmain::test
