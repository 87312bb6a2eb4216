// Helpers of the process tests: starting the test programs (programs/), reading what the
// probe reports, and making sure no child outlives its test.
#pragma once

#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <handleapi.h>
#include <processthreadsapi.h>
#include <synchapi.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/WinPath.h"
#include "testsupport/TestMachine.h"

namespace qw::test {

inline std::string Windows(const std::filesystem::path& host) {
    return paths::ToWindows(host);
}

inline std::string ProgramPath(const std::string& program) {
    return Windows(BinDir() / program);
}

inline void CopyProgram(const std::string& program, const std::filesystem::path& to) {
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(BinDir() / program, to,
                               std::filesystem::copy_options::overwrite_existing);
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// probe.txt: "key=value" lines; argv lines in order.
struct ProbeReport {
    std::map<std::string, std::string> values;
    std::vector<std::string> argv;
    static ProbeReport Read(const std::filesystem::path& folder) {
        ProbeReport r;
        std::istringstream in(ReadText(folder / "probe.txt"));
        std::string line;
        while (std::getline(in, line)) {
            size_t eq = line.find('=');
            if (eq == std::string::npos) continue;
            std::string key = line.substr(0, eq), value = line.substr(eq + 1);
            if (key == "argv")
                r.argv.push_back(value);
            else
                r.values[key] = value;
        }
        return r;
    }
    std::string operator[](const std::string& key) const {
        auto it = values.find(key);
        return it == values.end() ? "(missing)" : it->second;
    }
};

// A child started with CreateProcessA; terminated and closed at the end of the test.
class Started {
public:
    Started() = default;
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    ~Started() {
        if (info.hProcess) {
            if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(info.hProcess, 1);
                WaitForSingleObject(info.hProcess, INFINITE);
            }
            CloseHandle(info.hProcess);
            CloseHandle(info.hThread);
        }
    }
    // Starts `program` of the build with `arguments` (already a command-line tail).
    bool Start(const std::string& program, const std::string& arguments,
               const char* directory = nullptr) {
        std::string line = "\"" + ProgramPath(program) + "\" " + arguments;
        STARTUPINFOA si{};
        si.cb = sizeof si;
        return CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, directory,
                              &si, &info) != FALSE;
    }
    // Waits for the end; the exit code.
    DWORD Finish() {
        EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
        return code;
    }
    PROCESS_INFORMATION info{};
};

// A named event of the test, closed with it.
class NamedEvent {
public:
    NamedEvent(const char* name, bool manual = true)
        : handle_(CreateEventA(nullptr, manual, FALSE, name)) {}
    ~NamedEvent() {
        if (handle_) CloseHandle(handle_);
    }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// The files of the machine's named objects (the namespace lock aside), of those whose
// name starts with `prefix`.
inline std::vector<std::string> NamedObjectFiles(const TestMachine& machine,
                                                 const std::string& prefix = "") {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(machine.Dir() / "objects", ec)) {
        std::string name = entry.path().filename().string();
        if (name != ".lock" && name.compare(0, prefix.size(), prefix) == 0) files.push_back(name);
    }
    return files;
}

}  // namespace qw::test
