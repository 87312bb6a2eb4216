// quellwatt view in a real browser: Debian's headless Chromium, driven through its
// DevTools protocol, opens the page, sees the tray icon, opens its menu with a right
// click, chooses a profile, pulls the mains cable in the side panel and sees the icon,
// its tooltip and the window change, as a person at the browser would.
#include <gtest/gtest.h>
#include <winuser.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "desktop/client/ThreadQueue.h"
#include "desktop/protocol/Protocol.h"
#include "kernel/CodePage.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TestMachine.h"
#include "user/MenuQuery.h"
#include "view/Cdp.h"

namespace qw {
namespace {

namespace fs = std::filesystem;
// The tests that drive a browser look for this path first and skip when it does not exist; the
// tests that speak plain HTTP run without it.
constexpr const char* kBrowser = "/usr/bin/chromium";
// Colours are 0xRRGGBB, the number qwPixel builds from a canvas pixel, not a COLORREF, which keeps
// red in the low byte. The peer's RGB(0, 200, 0) reads back as 200 * 256 = 51200 = 0x00C800.
constexpr uint32_t kGreen = 0x00C800, kOrange = 0xFF8000, kRed = 0xFF0000, kTipBack = 0xFFFFE1;

test::RunResult Q(const std::vector<std::string>& args) {
    return test::Run("quellwatt", args);
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The live view of the running machine: its address, port and token.
struct View {
    // Port 0 leaves the choice of a free port to the system, so the real one is known only from
    // the line the child prints. The child is the first member and so runs before the
    // constructor's body reads from it.
    test::LineChild child{(test::BinDir() / "quellwatt").string(), {"view", "--port", "0"}};
    std::string address, token;
    int port = 0;
    View() {
        std::string line = child.ReadLine();
        size_t at = line.find("http://127.0.0.1:");
        if (at == std::string::npos) throw std::runtime_error("view said: " + line);
        address = line.substr(at);
        port = std::stoi(address.substr(17));
        size_t slash = address.find('/', 17);
        token = address.substr(slash + 1, address.size() - slash - 2);
    }
};

// A Chromium with its own profile directory under the test's directory, so no state is shared with
// another browser. Once the constructor returns, port is the DevTools port that test::Cdp connects
// to; if none appears, it throws.
struct Browser {
    fs::path profile;
    std::unique_ptr<test::Child> child;
    int port = 0;
    explicit Browser(const fs::path& dir) : profile(dir / "browser") {
        fs::create_directories(profile);
        child = std::make_unique<test::Child>(
            kBrowser, std::vector<std::string>{
                          "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                          "--disable-extensions", "--remote-debugging-address=127.0.0.1",
                          "--remote-debugging-port=0", "--user-data-dir=" + profile.string(),
                          "--window-size=1400,1000", "--log-level=3", "about:blank"});
        // The browser writes the port it took into its profile once it listens.
        for (int i = 0; i < 3000 && port == 0; ++i) {
            // Opened anew in each pass, because the file does not exist until the browser listens.
            // Its first line is the port, and the extraction stops there. With a 10 ms sleep after
            // each failure, the 3000 passes give the browser about 30 s.
            std::ifstream in(profile / "DevToolsActivePort");
            // A missing or still empty file fails the extraction; port goes back to 0 so that the
            // loop condition keeps asking.
            if (!(in >> port)) {
                port = 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        if (port == 0) throw std::runtime_error("the browser did not open its DevTools port");
    }
};

// Polls the page until `expression` is true; false after 15 s.
bool WaitFor(test::Cdp& page, const std::string& expression) {
    for (int i = 0; i < 1500; ++i) {
        // The double negation turns whatever the expression yields into a plain boolean, so the
        // answer can be compared with the text "true". An object such as qwStatus, or a property
        // not yet defined, needs no special case.
        if (page.Eval("!!(" + expression + ")") == "true") return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Helpers in the page for the screen's canvas: one pixel, and a region's pixels.
const char kHelpers[] = R"(
window.qwPixel = (x, y) => {
  const d = document.getElementById('screen').getContext('2d').getImageData(x, y, 1, 1).data;
  return d[0] * 65536 + d[1] * 256 + d[2];
};
window.qwCount = (rgb, x0, y0, x1, y1) => {
  const d = document.getElementById('screen').getContext('2d').getImageData(x0, y0, x1 - x0, y1 - y0).data;
  let n = 0;
  for (let i = 0; i < d.length; i += 4) if (d[i] * 65536 + d[i + 1] * 256 + d[i + 2] === rgb) ++n;
  return n;
};
window.qwHash = (x0, y0, x1, y1) => {
  const d = document.getElementById('screen').getContext('2d').getImageData(x0, y0, x1 - x0, y1 - y0).data;
  let h = 0;
  for (let i = 0; i < d.length; ++i) h = (h * 31 + d[i]) % 1000000007;
  return h;
};
true)";

// Returns JavaScript text, not a colour: WaitFor evaluates it again in each poll and so sees the
// canvas as it is at that moment.
std::string Pixel(int x, int y) {
    return "qwPixel(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

// The one tray icon, once its program has put it there.
desktop::proto::TrayPlaceRecord TheIcon() {
    desktop::proto::TrayPlacesReply places;
    // Waits up to about 10 s for a first icon and takes the answer that has it. No icon by then
    // and more than one icon both end in the exception below, since the callers need one
    // unambiguous place to click.
    for (int i = 0; i < 1000; ++i) {
        EXPECT_TRUE(
            desktop::ThreadQueue::Current().Call(desktop::proto::TrayPlacesRequest{}, &places));
        if (!places.places.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (places.places.size() != 1) throw std::runtime_error("not one tray icon");
    return places.places[0];
}

// Where a person clicks for the open menu's item `text` (screen coordinates).
POINT MenuItem(const std::string& text) {
    // "#32768" is the window class Windows gives to popup menus, so this finds the open menu
    // whichever program owns it.
    HWND menu = FindWindowA("#32768", nullptr);
    if (!menu) throw std::runtime_error("no menu is open");
    // The length is the number of bytes without a terminating null. The text must be in the ANSI
    // code page, as the caller with a Cyrillic item makes sure. The cast is needed only because
    // lpData is not const.
    COPYDATASTRUCT cds{user::menu::kFindByText, DWORD(text.size()), const_cast<char*>(text.data())};
    // Starts at 0 so that a send that fails or times out after 5 s ends in the same exception as
    // an item that was not found.
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(menu, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_ABORTIFHUNG,
                        5000, &answer);
    if (answer == 0) throw std::runtime_error("the menu has no " + text);
    return user::menu::QueryPoint(DWORD(answer));
}

fs::path ScreenshotDir() {
    const char* dir = std::getenv("QW_SCREENSHOTS");
    return dir ? fs::path(dir) : fs::path(QW_BUILD_DIR) / "screenshots";
}

TEST(LiveView, APersonChoosesAProfileAndPullsTheCableInTheBrowser) {
    if (!fs::exists(kBrowser))
        GTEST_SKIP() << "no " << kBrowser
                     << ": Debian's chromium is not installed (./dev installs it)";
    // Declared first and so destroyed last: the page, the browser, the view and the peer are gone
    // before the machine they use.
    test::TestMachine tm;
    ASSERT_EQ(Q({"machine", "boot"}).exitCode, 0);
    test::LineChild peer(QW_VIEW_PEER);
    // The peer prints "ready" only after it has created its window and added its icon, so both
    // exist from here on. rfind with position 0 tests for a prefix.
    ASSERT_EQ(peer.ReadLine().rfind("ready ", 0), 0u);
    View view;
    Browser browser(tm.Dir());
    test::Cdp page(browser.port);
    page.Call("Page.navigate", "{\"url\":" + test::JsonQuote(view.address) + "}");
    ASSERT_TRUE(WaitFor(page, "window.qwStatus && window.qwTiles >= 12"))
        << "the page got no screen";
    // Must follow the navigation, since a new document gets a new window object without these
    // functions. The script's last expression is true, which is the answer checked here.
    ASSERT_EQ(page.Eval(kHelpers), "true");
    // The bounding rectangle starts at the canvas's border and clientLeft is that border's width;
    // the sum is where screen column 0 lies on the page. With 20 and 1, left is 21 and screen x
    // 800 is clicked at page x 821.
    int left = std::stoi(
        page.Eval("Math.round(document.getElementById('screen').getBoundingClientRect().left + "
                  "document.getElementById('screen').clientLeft)"));
    int top = std::stoi(
        page.Eval("Math.round(document.getElementById('screen').getBoundingClientRect().top + "
                  "document.getElementById('screen').clientTop)"));

    // The tray icon shows, green on mains.
    desktop::proto::TrayPlaceRecord icon = TheIcon();
    int cx = (icon.rect.left + icon.rect.right) / 2, cy = (icon.rect.top + icon.rect.bottom) / 2;
    ASSERT_TRUE(WaitFor(page, Pixel(cx, cy) + " === " + std::to_string(kGreen)))
        << page.Eval(Pixel(cx, cy));
    // Resting on it shows its tooltip above the taskbar.
    std::string tipArea = std::to_string(std::max(0, cx - 300)) + "," +
                          std::to_string(icon.rect.top - 60) + "," + std::to_string(cx + 60) + "," +
                          std::to_string(icon.rect.top);
    // Mouse positions are page coordinates and need the canvas's corner added; qwPixel, qwCount
    // and qwHash take screen coordinates as they are.
    page.Mouse("mouseMoved", left + cx, top + cy);
    ASSERT_TRUE(WaitFor(page, "qwCount(" + std::to_string(kTipBack) + "," + tipArea + ") > 50"))
        << "no tooltip";
    // The picture of the tip stands in for its text, which cannot be read from a canvas. It is
    // kept for the comparison after the cable is pulled.
    std::string mainsTip = page.Eval("qwHash(" + tipArea + ")");

    // A right click opens its menu, drawn in the page; choosing "Profile B" makes it
    // the active one: the program's window turns red.
    page.Click(left + cx, top + cy, "right");
    // The peer opens its menu at (800, 500), so this small area lies just inside the menu's top
    // left corner. 0x004E98 is what shows there without a menu: none of it left means the menu is
    // drawn, and some of it again means the menu is gone.
    ASSERT_TRUE(WaitFor(page, "qwCount(0x004E98, 802, 502, 850, 515) === 0")) << "no menu drawn";
    fs::create_directories(ScreenshotDir());
    std::ofstream(ScreenshotDir() / "live-view-menu.png", std::ios::binary) << page.Screenshot();
    POINT item = MenuItem("Profile B");
    page.Click(left + item.x, top + item.y);
    // 2 is the item's command id in the peer's menu. The peer prints this after repainting its
    // window and updating its icon, but the page may get the pixels later, so the colour is waited
    // for.
    EXPECT_EQ(peer.ReadLine(), "chosen 2");
    // The peer's window covers 100 to 400 across and 100 to 300 down, so (250, 200) is its middle,
    // well inside the client area that is filled.
    EXPECT_TRUE(WaitFor(page, Pixel(250, 200) + " === " + std::to_string(kRed)))
        << page.Eval(Pixel(250, 200));
    EXPECT_TRUE(WaitFor(page, "qwCount(0x004E98, 802, 502, 850, 515) > 0")) << "the menu stayed";

    // The cable pulled in the side panel: the power status, the icon and its tooltip
    // say so, and so does events.log below.
    int boxX =
        std::stoi(page.Eval("(r => Math.round(r.left + r.width / "
                            "2))(document.getElementById('cable').getBoundingClientRect())"));
    int boxY =
        std::stoi(page.Eval("(r => Math.round(r.top + r.height / "
                            "2))(document.getElementById('cable').getBoundingClientRect())"));
    page.Click(boxX, boxY);
    EXPECT_TRUE(WaitFor(page, "window.qwStatus.power_source === 'battery'"));
    EXPECT_EQ(page.Eval("document.getElementById('cable').checked"), "false");
    EXPECT_TRUE(WaitFor(page, Pixel(cx, cy) + " === " + std::to_string(kOrange)))
        << page.Eval(Pixel(cx, cy));
    EXPECT_TRUE(WaitFor(page,
                        "document.getElementById('events').textContent.includes("
                        "'PBT_APMPOWERSTATUSCHANGE')"));
    // The pointer leaves the icon and the old tip must vanish first; otherwise the tip from before
    // could satisfy the next wait and be hashed again.
    page.Mouse("mouseMoved", left + 500, top + 300);
    EXPECT_TRUE(WaitFor(page, "qwCount(" + std::to_string(kTipBack) + "," + tipArea + ") === 0"));
    page.Mouse("mouseMoved", left + cx, top + cy);
    ASSERT_TRUE(WaitFor(page, "qwCount(" + std::to_string(kTipBack) + "," + tipArea + ") > 50"));
    // The first hash was taken of "Profile A, mains"; the peer now names its icon "Profile B,
    // battery".
    EXPECT_NE(page.Eval("qwHash(" + tipArea + ")"), mainsTip) << "the tooltip says the same";
    // Asks the machine through the command line, so the change is shown to have reached it and not
    // just the page.
    EXPECT_TRUE(Has(Q({"machine", "show"}).out, "power source: battery"));

    std::ofstream(ScreenshotDir() / "live-view.png", std::ios::binary) << page.Screenshot();
    peer.WriteLine("quit");
}

// The page opened on the live view, with the canvas's corner on the page.
struct Page {
    test::Cdp cdp;
    int left = 0, top = 0;
    // Leaves the page ready for use: screen received, helpers installed, corner measured. Failure
    // is an exception because gtest's ASSERT macros cannot be used in a constructor.
    Page(int port, const std::string& address) : cdp(port) {
        cdp.Call("Page.navigate", "{\"url\":" + test::JsonQuote(address) + "}");
        if (!WaitFor(cdp, "window.qwStatus && window.qwTiles >= 12"))
            throw std::runtime_error("the page got no screen");
        cdp.Eval(kHelpers);
        left = std::stoi(
            cdp.Eval("Math.round(document.getElementById('screen').getBoundingClientRect().left + "
                     "document.getElementById('screen').clientLeft)"));
        top = std::stoi(
            cdp.Eval("Math.round(document.getElementById('screen').getBoundingClientRect().top + "
                     "document.getElementById('screen').clientTop)"));
    }
};

// The resident manager itself: its icon's menu in the page, a profile chosen there, and
// the cable pulled in the side panel; the active profile and the icon's tooltip follow.
TEST(LiveView, TheResidentManagersMenuAndTheCableInTheBrowser) {
    if (!fs::exists(kBrowser))
        GTEST_SKIP() << "no " << kBrowser
                     << ": Debian's chromium is not installed (./dev installs it)";
    test::TestMachine tm;
    // No peer is started in this test: the single icon TheIcon waits for comes from what the logon
    // starts.
    ASSERT_EQ(Q({"logon"}).exitCode, 0);
    View view;
    Browser browser(tm.Dir());
    Page page(browser.port, view.address);
    desktop::proto::TrayPlaceRecord icon = TheIcon();
    int cx = (icon.rect.left + icon.rect.right) / 2, cy = (icon.rect.top + icon.rect.bottom) / 2;
    // A wider and higher area than for the peer's tip. The right edge may pass the canvas:
    // getImageData yields transparent black there, which never counts as tip background.
    std::string tipArea = std::to_string(std::max(0, cx - 400)) + "," +
                          std::to_string(icon.rect.top - 90) + "," + std::to_string(cx + 60) + "," +
                          std::to_string(icon.rect.top);
    // Returns the hash of a freshly shown tip: pointer away, old tip gone, pointer back, new tip
    // drawn. The pointer stays on the icon afterwards. It uses EXPECT because ASSERT cannot return
    // from a function that has a result.
    auto tip = [&] {
        page.cdp.Mouse("mouseMoved", page.left + 500, page.top + 300);
        EXPECT_TRUE(
            WaitFor(page.cdp, "qwCount(" + std::to_string(kTipBack) + "," + tipArea + ") === 0"));
        page.cdp.Mouse("mouseMoved", page.left + cx, page.top + cy);
        EXPECT_TRUE(
            WaitFor(page.cdp, "qwCount(" + std::to_string(kTipBack) + "," + tipArea + ") > 50"));
        return page.cdp.Eval("qwHash(" + tipArea + ")");
    };
    std::string onMains = tip();

    page.cdp.Click(page.left + cx, page.top + cy);
    // The first condition holds at once and costs one round trip to the page; the real wait is the
    // lambda's, about 10 s for a visible menu window.
    ASSERT_TRUE(WaitFor(page.cdp, "true") && [&] {
        for (int i = 0; i < 1000; ++i) {
            HWND shown = FindWindowA("#32768", nullptr);  // made hidden, shown once measured
            if (shown && IsWindowVisible(shown)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }()) << "no menu opened";
    RECT menuRect{};
    GetWindowRect(FindWindowA("#32768", nullptr), &menuRect);
    // The menu's place is not fixed here, so the area comes from its window, 4 pixels in from each
    // edge: 600 to 800 across becomes 604 to 796.
    std::string inMenu =
        std::to_string(menuRect.left + 4) + "," + std::to_string(menuRect.top + 4) + "," +
        std::to_string(menuRect.right - 4) + "," + std::to_string(menuRect.bottom - 4);
    EXPECT_TRUE(WaitFor(page.cdp, "qwCount(0x004E98," + inMenu + ") === 0")) << "no menu drawn";
    fs::create_directories(ScreenshotDir());
    std::ofstream(ScreenshotDir() / "live-view-resident-menu.png", std::ios::binary)
        << page.cdp.Screenshot();
    POINT item = MenuItem(codepage::Utf8ToAnsi("Презентация"));
    page.cdp.Click(page.left + item.x, page.top + item.y);
    EXPECT_TRUE(WaitFor(page.cdp, "qwCount(0x004E98," + inMenu + ") > 0")) << "the menu stayed";
    bool active = false;
    // The choice is carried out in another process, so the list may still show the old profile at
    // first. The star after a number marks the active profile.
    for (int i = 0; i < 500 && !active; ++i) {
        active = Has(Q({"profiles"}).out, "4*\t");
        if (!active) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(active) << Q({"profiles"}).out;
    std::string presenting = tip();
    EXPECT_NE(presenting, onMains) << "the tooltip still names the profile before";

    int boxX =
        std::stoi(page.cdp.Eval("(r => Math.round(r.left + r.width / "
                                "2))(document.getElementById('cable').getBoundingClientRect())"));
    int boxY =
        std::stoi(page.cdp.Eval("(r => Math.round(r.top + r.height / "
                                "2))(document.getElementById('cable').getBoundingClientRect())"));
    page.cdp.Click(boxX, boxY);
    EXPECT_TRUE(WaitFor(page.cdp, "window.qwStatus.power_source === 'battery'"));
    // The star has moved from profile 4 to profile 2 with no menu choice: pulling the cable alone
    // changed the active profile.
    EXPECT_TRUE(Has(Q({"profiles"}).out, "2*\t")) << Q({"profiles"}).out;
    EXPECT_NE(tip(), presenting) << "the tooltip says the same on batteries";
    std::ofstream(ScreenshotDir() / "live-view-resident.png", std::ios::binary)
        << page.cdp.Screenshot();
    Q({"machine", "shutdown"});
}

TEST(LiveView, AWrongTokenGetsNoPageAndNoInput) {
    test::TestMachine tm;
    ASSERT_EQ(Q({"machine", "boot"}).exitCode, 0);
    View view;
    std::string wrong = view.token;
    // Changes one character and keeps the length, and the result always differs: 'a' becomes 'b',
    // anything else becomes 'a'.
    wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
    // Near misses as well as plain ones: no token, one wrong character, the closing slash missing,
    // the first character missing, and an empty token before "/hardware". The bodies are well
    // formed, so only the path can be the reason for the refusal.
    struct Case {
        std::string method, target, body;
    } refused[] = {
        {"GET", "/", ""},
        {"GET", "/" + wrong + "/", ""},
        {"GET", "/" + view.token, ""},
        {"GET", "/" + view.token.substr(1) + "/", ""},
        {"GET", "/" + wrong + "/events", ""},
        {"POST", "/" + wrong + "/hardware", "cable out"},
        {"POST", "/" + wrong + "/input", "down 10 10 0"},
        {"POST", "//hardware", "cable out"},
    };
    for (const Case& c : refused) {
        test::HttpAnswer a = test::Http(view.port, c.method, c.target, c.body);
        EXPECT_EQ(a.status, 404) << c.method << " " << c.target;
        EXPECT_FALSE(Has(a.body, "<canvas")) << c.target;
    }
    // The refused requests included "cable out" twice; the machine still on mains shows that
    // neither was carried out.
    EXPECT_TRUE(Has(Q({"machine", "show"}).out, "power source: mains"));

    // With the token: the page, and actions checked before they are carried out.
    test::HttpAnswer pageAnswer = test::Http(view.port, "GET", "/" + view.token + "/");
    EXPECT_EQ(pageAnswer.status, 200);
    EXPECT_TRUE(Has(pageAnswer.body, "<canvas id=\"screen\""));
    // With the right token a bad action gets 400, not 404. Among them are a second action after a
    // semicolon, a charge over 100, battery 0 where numbering starts at 1, and "lid" without its
    // second word.
    for (const char* bad :
         {"cable out; power ac", "charge 1 101", "charge 0 50", "reg add HKLM", "lid", "power ac"})
        EXPECT_EQ(test::Http(view.port, "POST", "/" + view.token + "/hardware", bad).status, 400)
            << bad;
    // Input is held to its exact form: "down 10 10" lacks the button, "move 1 1 1" has a number
    // too many, and x is refused at -1 and at 1024.
    for (const char* bad : {"down 10 10", "move -1 5", "move 1024 5", "down 1 1 3", "char 7",
                            "keydown 0", "move 1 1 1"})
        EXPECT_EQ(test::Http(view.port, "POST", "/" + view.token + "/input", bad).status, 400)
            << bad;
    // Also shows that "cable out; power ac" was refused as a whole and its valid first half not
    // carried out.
    EXPECT_TRUE(Has(Q({"machine", "show"}).out, "power source: mains"));
    // The same body that got 404 under the wrong token; 204 means done, with no content to send
    // back.
    EXPECT_EQ(test::Http(view.port, "POST", "/" + view.token + "/hardware", "cable out").status,
              204);
    EXPECT_TRUE(Has(Q({"machine", "show"}).out, "power source: battery"));
    EXPECT_EQ(test::Http(view.port, "POST", "/" + view.token + "/hardware", "charge 1 40").status,
              204);
    EXPECT_TRUE(Has(Q({"machine", "show"}).out, "battery 1: 40 %"));
}

TEST(LiveView, TheCommandLine) {
    test::TestMachine tm;
    // A missing value, a value that is no number, 65536 as the first number above the largest port
    // 65535, and a stray argument. The machine is not booted, so exit code 2 instead of 1 also
    // shows that arguments are checked before the machine is looked for.
    for (auto args : {std::vector<std::string>{"view", "--port"},
                      {"view", "--port", "x"},
                      {"view", "--port", "65536"},
                      {"view", "8740"}})
        EXPECT_EQ(Q(args).exitCode, 2) << args.back();
    test::RunResult stopped = Q({"view"});
    EXPECT_EQ(stopped.exitCode, 1);  // a machine that does not run has nothing to show
    EXPECT_FALSE(stopped.err.empty());
}

// The side panel's actions are the command line's verbs: what each did shows where the
// verb's would.
TEST(LiveView, ThePanelsActionsDoWhatTheVerbsDo) {
    test::TestMachine tm;
    ASSERT_EQ(Q({"machine", "boot"}).exitCode, 0);
    View view;
    // The order matters, as each action starts from the state the one before left. "cable out"
    // comes first so that the button and lid lines say source=battery, the lid's standby is what
    // "power resume" ends, and "cable in" makes the last line say source=mains.
    struct Case {
        const char* action;
        const char* shown;   // in machine show, or "" for none
        const char* logged;  // in events.log, or "" for none
    } cases[] = {
        {"cable out", "power source: battery", "PBT_APMPOWERSTATUSCHANGE"},
        {"charge 1 55", "battery 1: 55 %", ""},
        {"button power", "", "button power source=battery action="},
        {"lid close", "lid: closed", "lid close source=battery"},  // on batteries: stand by
        {"lid open", "lid: open", ""},
        {"power resume", "sleep state: awake", "PBT_APMRESUMESUSPEND"},
        {"console disconnect", "", "console state=disconnected"},
        {"console connect", "", "console state=connected"},
        {"cable in", "power source: mains", ""},
        {"button sleep", "sleep state: standby", "button sleep source=mains action=standby"},
    };
    for (const Case& c : cases) {
        test::HttpAnswer a =
            test::Http(view.port, "POST", "/" + view.token + "/hardware", c.action);
        EXPECT_EQ(a.status, 204) << c.action << ": " << a.body;
        // Tests the first character: an empty string starts with its terminating null, so the
        // check is skipped.
        if (*c.shown) {
            EXPECT_TRUE(Has(Q({"machine", "show"}).out, c.shown)) << c.action;
        }
        if (*c.logged) {
            EXPECT_TRUE(Has(tm.ReadFile("events.log"), c.logged)) << c.action;
        }
    }
    // What the verb refuses comes back as the page's error.
    Q({"machine", "set", "power.sleep_button", "0"});
    // The same action got 204 as the last case of the table; the setting changed just before is
    // what makes it fail now, and the reason must reach the page in the body.
    test::HttpAnswer refused =
        test::Http(view.port, "POST", "/" + view.token + "/hardware", "button sleep");
    EXPECT_EQ(refused.status, 400);
    EXPECT_TRUE(Has(refused.body, "no sleep button")) << refused.body;
}

}  // namespace
}  // namespace qw
