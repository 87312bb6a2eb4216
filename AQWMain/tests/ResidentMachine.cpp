/*
 * Boots a machine, installs the product on it and runs the resident program there as a separate
 * process that tests can drive and watch. Start must come first, because it finds the window that
 * Send and Sync address. What the program did is read back from the store, the task folder, the
 * logs and the machine's list of hardware calls, of which each look returns only the new part.
 * Both process handles belong to the object and are released through EndPrograms, whichever way
 * the machine goes down.
 */
#include "ResidentMachine.h"

#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <handleapi.h>
#include <processthreadsapi.h>
#include <synchapi.h>
#include <sysinfoapi.h>
#include <winerror.h>
#include <winuser.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "AQWMessages.h"
#include "TraceLines.h"
#include "kernel/WinPath.h"
#include "machine/MachineLink.h"

namespace aqwmain::test {
namespace fs = std::filesystem;

namespace {

constexpr const char* kProgram = "C:\\Program Files\\ARVENTO\\Quellwatt\\AQWMain.exe";
constexpr const char* kFolder = "C:\\Program Files\\ARVENTO\\Quellwatt";

}  // namespace

// The machine is booted by the member initialiser, then the product is installed and OpenDll is
// called last; CloseDll in EndPrograms is its counterpart.
ResidentMachine::ResidentMachine(const std::string& settings, bool install) : booted_(settings) {
    if (install) {
        qw::test::RunResult r = Quellwatt({"install"});
        if (r.exitCode != 0) throw std::runtime_error("install failed: " + r.err);
    }
    OpenDll();
}

// TerminateProcess does not wait for the end, so a wait of up to 10 seconds follows before the
// handle is closed. Handles are reset, which lets a program that has already ended or never ran
// pass through here without harm.
void ResidentMachine::EndPrograms() {
    StopProfileManager();
    if (process_) {
        if (Running()) {
            TerminateProcess(process_, 99);
            WaitForSingleObject(process_, 10000);
        }
        CloseHandle(process_);
        process_ = HANDLE();
    }
    CloseDll();
}

int ResidentMachine::EndSession() {
    // Set before anything else, so the destructor does not end the programs a second time.
    down_ = true;
    // The machine goes down while the program still runs, so that it can act on the end of the
    // session. Calling EndPrograms first, as Shutdown does, would kill it before that.
    booted_.Shutdown();
    int code = WaitForExit();
    EndPrograms();
    return code;
}

void ResidentMachine::Shutdown() {
    down_ = true;
    EndPrograms();
    booted_.Shutdown();
}

ResidentMachine::~ResidentMachine() {
    if (down_) return;
    EndPrograms();
    // There is no current test when a benchmark uses the class, hence the null check. The logs can
    // still be read here because the machine is a member and is destroyed only after this body.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info != nullptr && info->result()->Failed())
        std::cerr << "---- trace.log\n"
                  << Machine().ReadFile("trace.log") << "---- events.log\n"
                  << Machine().ReadFile("events.log");
}

qw::test::RunResult ResidentMachine::Quellwatt(const std::vector<std::string>& args) const {
    return booted_.Quellwatt(args);
}

namespace {

HANDLE Launch(const std::string& args) {
    // The path contains spaces and must be quoted. The line is a local string because
    // CreateProcessA wants a buffer it may write to.
    std::string line = std::string("\"") + kProgram + "\"" + (args.empty() ? "" : " " + args);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(kProgram, line.data(), nullptr, nullptr, FALSE, 0, nullptr, kFolder, &si,
                        &pi))
        throw std::runtime_error("AQWMain.exe did not start: error " +
                                 std::to_string(GetLastError()));
    CloseHandle(pi.hThread);
    // The caller owns the process handle and must close it.
    return pi.hProcess;
}

}  // namespace

int ResidentMachine::RunAnother(const std::string& args) {
    HANDLE other = Launch(args);
    // Stays -1 when the copy has to be killed, so the 99 it is ended with is not mistaken for a
    // result of its own.
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(other, 20000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(other, &code);
    } else {
        TerminateProcess(other, 99);
        WaitForSingleObject(other, 10000);
    }
    CloseHandle(other);
    return static_cast<int>(code);
}

bool ResidentMachine::Start(const std::string& args) {
    HANDLE process = Launch(args);
    // The old handle is closed only after the new launch has succeeded. Closing it does not end
    // the process behind it.
    if (process_) CloseHandle(process_);
    process_ = process;
    // The result is not looked at, since the wait also returns when the program ends early;
    // Running decides between the two.
    WaitForInputIdle(process_, 30000);
    window_ = HWND();
    if (!Running()) return false;
    window_ = FindWindowA(AQW_MAIN_CLASS, AQW_MAIN_TITLE);
    return static_cast<bool>(window_);
}

bool ResidentMachine::Running() {
    // A wait of 0 ms only looks at the state: a timeout means that the process has not ended.
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

int ResidentMachine::WaitForExit(DWORD ms) {
    // A program that was never started gives -1 too, like one that outlasts the wait.
    if (!process_ || WaitForSingleObject(process_, ms) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return static_cast<int>(code);
}

LRESULT ResidentMachine::Send(const char* message, WPARAM wParam, LPARAM lParam) {
    // Registering the same text gives the same number in every process of the session, so the test
    // and the program agree on it without sharing a constant.
    return SendMessageA(window_, RegisterWindowMessageA(message), wParam, lParam);
}

void ResidentMachine::StartProfileManager() {
    std::string line = "\"" + qw::paths::ToWindows(qw::test::BinDir() / "VPMTray.exe") + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
        throw std::runtime_error("VPMTray.exe did not start");
    CloseHandle(pi.hThread);
    // Stored before the check for idleness, so that the process is still ended if that check
    // throws.
    tray_ = pi.hProcess;
    if (WaitForInputIdle(tray_, 10000) != 0) throw std::runtime_error("VPMTray.exe is not idle");
}

void ResidentMachine::StopProfileManager() {
    if (!tray_) return;
    if (WaitForSingleObject(tray_, 0) == WAIT_TIMEOUT) {
        TerminateProcess(tray_, 1);
        WaitForSingleObject(tray_, 10000);
    }
    CloseHandle(tray_);
    tray_ = HANDLE();
}

std::vector<std::string> ResidentMachine::Notices() const {
    std::vector<std::string> found;
    std::string text = Machine().ReadFile("events.log");
    // The group leaves out the program name: "VPMTray.exe notice code=5" becomes "notice code=5".
    std::regex line(R"(VPMTray\.exe (notice [^\n]*))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line);
         it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1].str());
    return found;
}

void ResidentMachine::ExpectBoxes(const std::vector<std::string>& texts) const {
    // Opening the file empties it, so each call replaces the earlier expectations.
    std::ofstream script(Machine().Dir() / "user.script");
    for (const std::string& text : texts) {
        std::string quoted;
        for (char c : text) {
            // Quotes and backslashes get a backslash in front, or a quote inside the text would
            // end the expected string too early.
            if (c == '"' || c == '\\') quoted += '\\';
            quoted += c;
        }
        script << "expect \"" << quoted << "\" answer IDOK\n";
    }
}

std::vector<std::string> ResidentMachine::Boxes() const {
    std::vector<std::string> found;
    for (const std::string& line : LogLines("events.log", "box open ")) {
        std::smatch m;
        // A backslash and the character after it are matched as a pair, so an escaped quote does
        // not end the caption or the text.
        static const std::regex fields(
            R"re(caption="((?:[^"\\]|\\.)*)" text="((?:[^"\\]|\\.)*)")re");
        if (!std::regex_search(line, m, fields)) continue;
        auto unquote = [](const std::string& quoted) {
            std::string text;
            for (size_t i = 0; i < quoted.size(); ++i)
                text += quoted[i] == '\\' && i + 1 < quoted.size() ? quoted[++i] : quoted[i];
            return text;
        };
        found.push_back(unquote(m[1].str()) + "|" + unquote(m[2].str()));
    }
    return found;
}

std::vector<std::string> ResidentMachine::HardwareSets() {
    std::vector<qw::desktop::proto::HardwareCallRecord> calls;
    if (!qw::machine::HardwareCalls(hardwareSeen_, &calls))
        throw std::runtime_error("the machine does not tell its hardware calls");
    std::vector<std::string> sets;
    for (const auto& call : calls) {
        // Moved on for every call, also for those skipped below, so that none is fetched again at
        // the next look.
        hardwareSeen_ = std::max(hardwareSeen_, call.seq);
        if (call.entry.rfind("Set", 0) != 0) continue;
        // A call with the arguments 1 and 2 is written as Name(1,2), without spaces, which is the
        // form the tests compare with.
        std::string line = call.entry + "(";
        for (size_t i = 0; i < call.args.size(); ++i)
            line += (i ? "," : "") + std::to_string(call.args[i]);
        sets.push_back(line + ")");
    }
    return sets;
}

namespace {

// Outside the class because the window procedure gets no object; Sync clears it before each
// request.
bool g_statusHeard = false;

LRESULT CALLBACK SyncProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    static const UINT status = RegisterWindowMessageA(AQW_MSG_PWR_STATUS);
    if (message == status) g_statusHeard = true;
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

}  // namespace

// The request is posted, so it queues behind the messages posted earlier, and its answer shows
// that those were taken first. A sent message would overtake them.
void ResidentMachine::Sync() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = SyncProc;
    wc.lpszClassName = "ResidentSync";
    // From the second call on this fails because the class exists, and the window is created from
    // the first registration.
    RegisterClassA(&wc);
    HWND probe = CreateWindowExA(0, "ResidentSync", "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(),
                                 HINSTANCE(), nullptr);
    g_statusHeard = false;
    PostMessageA(window_, RegisterWindowMessageA(AQW_MSG_PWR_STATUS_REQUEST), 0,
                 static_cast<LPARAM>(probe.value));
    DWORD deadline = GetTickCount() + 20000;
    while (!g_statusHeard && GetTickCount() < deadline) {
        // Wakes at the first message or after 100 ms, so the limit of 20 seconds is checked even
        // when nothing arrives. The answer reaches SyncProc only while this thread fetches
        // messages.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    // Gone, the window is forgotten at the resident manager's next notice to it.
    DestroyWindow(probe);
    if (!g_statusHeard) throw std::runtime_error("AQWMain.exe does not answer a status request");
}

USHORT ResidentMachine::ActiveID() {
    // The result is 0 if the store does not fill in an id.
    USHORT id = 0;
    store_.GetActiveID(&id);
    return id;
}

bool ResidentMachine::TaskFileExists(const std::string& name) const {
    return fs::exists(Machine().DriveC() / "WINDOWS" / "Tasks" / name);
}

void ResidentMachine::PutTaskFile(const std::string& name, const std::string& content) const {
    fs::path dir = Machine().DriveC() / "WINDOWS" / "Tasks";
    fs::create_directories(dir);
    // Binary mode keeps the bytes as given, so the content can be compared exactly after the
    // program has moved the file.
    std::ofstream(dir / name, std::ios::binary) << content;
}

std::string ResidentMachine::TaskFile(const std::string& name) const {
    // A missing file gives an empty string, the same as an empty file; TaskFileExists tells them
    // apart.
    std::ifstream in(Machine().DriveC() / "WINDOWS" / "Tasks" / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> ResidentMachine::LogLines(const std::string& log,
                                                   const std::string& part) const {
    std::vector<std::string> found;
    std::istringstream in(Machine().ReadFile(log));
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
}

std::vector<std::string> ResidentMachine::Traces() const {
    return ResidentTraces(Machine());
}

}  // namespace aqwmain::test
