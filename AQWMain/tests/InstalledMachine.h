// A fresh notebook on which the resident manager's parts run in this test process: the product put
// into it by the setup program (`quellwatt install`, or only the settings store), the
// store opened for this process, and the control library that this test program links
// initialised as a program's start initialises it. Readers of what the user can see:
// trace lines, files in the task and help folders, the power schemes.
#pragma once

#include <APwrReg.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Setup.h"
#include "TraceLines.h"
#include "kernel/ModuleTable.h"
#include "kernel/WinPath.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TestMachine.h"

namespace aqwmain::test {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;  // file name -> content

class InstalledMachine {
public:
    enum Setup {
        kInstalled,  // quellwatt install: files, store, help files and the product's scheme
        kStoreOnly,  // only the settings store: the product's scheme is still to be made
    };

    // `before`: quellwatt commands run after the setup, before this process first looks
    // at the machine (so a machine set user.group there makes this process that user).
    explicit InstalledMachine(const std::string& settings = {}, Setup setup = kInstalled,
                              const std::vector<std::vector<std::string>>& before = {})
        : machine_(settings) {
        if (setup == kInstalled) Quellwatt({"install"});
        for (const auto& command : before) Quellwatt(command);
        EXPECT_NE(OpenDll(), 0);
        if (setup == kStoreOnly) {
            EXPECT_NE(InstallAPwrStore("C:\\Program Files\\ARVENTO\\Quellwatt", 0), 0);
        }
        // The hardware library is found by name in the program's folder, which for this
        // test program is not the build's.
        std::string hardware = qw::paths::ToWindows(qw::test::BinDir() / "APeculiarity.dll");
        EXPECT_TRUE(LoadLibraryA(hardware.c_str()));
        std::string failed;
        EXPECT_TRUE(qw::modules::AttachLinkedLibraries(&failed)) << failed;
    }
    ~InstalledMachine() { CloseDll(); }
    InstalledMachine(const InstalledMachine&) = delete;
    InstalledMachine& operator=(const InstalledMachine&) = delete;

    const qw::test::TestMachine& Machine() const { return machine_; }

    // quellwatt on this machine; a failing command fails the test.
    std::string Quellwatt(const std::vector<std::string>& args) const {
        qw::test::RunResult r = qw::test::Run("quellwatt", args);
        EXPECT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
        return r.out;
    }

    // "source level" of each trace line from the resident manager's sources.
    std::vector<std::string> Traces() const { return ResidentTraces(machine_); }
    // Empties trace.log (the trace library keeps the file open once it has written).
    void ForgetTraces() const { std::ofstream(machine_.Dir() / "trace.log", std::ios::trunc); }

    fs::path Tasks() const { return machine_.DriveC() / "WINDOWS" / "Tasks"; }
    fs::path Help() const { return machine_.DriveC() / "WINDOWS" / "Help"; }

    static void Put(const fs::path& folder, const Files& files) {
        for (const auto& [name, content] : files) std::ofstream(folder / name) << content;
    }
    static Files Present(const fs::path& folder) {
        Files files;
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            files[entry.path().filename().string()] = s.str();
        }
        return files;
    }

    // What `quellwatt powercfg /query N` says under `label`, "" when it says nothing.
    std::string SchemeFact(USHORT id, const std::string& label) const {
        std::string out = Quellwatt({"powercfg", "/query", std::to_string(id)});
        const std::string key = "\n" + label + ": ";
        size_t at = out.find(key);
        if (at == std::string::npos) return "";
        at += key.size();
        return out.substr(at, out.find('\n', at) - at);
    }
    // The active scheme's number, as `quellwatt powercfg /list` marks it.
    int ActiveScheme() const {
        std::smatch m;
        std::string out = Quellwatt({"powercfg", "/list"});
        return std::regex_search(out, m, std::regex(R"((\d+)\*)")) ? std::stoi(m[1]) : -1;
    }
    USHORT OwnScheme() const {
        USHORT active = 0, own = 0;
        EXPECT_NE(CRegistry().GetSchemeID(&active, &own), 0);
        return own;
    }

private:
    qw::test::TestMachine machine_;
};

// The live names of the alarm task files.
inline const std::string kLowJob = "Low Battery Alarm Program.job";
inline const std::string kCriticalJob = "Critical Battery Alarm Program.job";

}  // namespace aqwmain::test
