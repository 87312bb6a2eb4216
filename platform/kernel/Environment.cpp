#include "kernel/Environment.h"

#include <errhandlingapi.h>
#include <processenv.h>
#include <winerror.h>

#include <cstring>
#include <map>

#include "kernel/CodePage.h"
#include "kernel/Machine.h"
#include "kernel/ShortName.h"

namespace qw::environment {
namespace fs = std::filesystem;

namespace {

// The short (8.3) form of a path below C:\, as Windows puts it in TEMP; names that do
// not exist stay long.
std::string ShortPath(const fs::path& driveC, const std::vector<std::string>& ansiNames) {
    std::string out = "C:";
    fs::path folder = driveC;
    bool exists = true;
    for (const std::string& name : ansiNames) {
        std::string shortName = name;
        if (exists) {
            auto entries = shortnames::ListFolder(folder);
            if (const shortnames::Entry* e = shortnames::Find(entries, name)) {
                shortName = e->ShortName();
                folder /= e->host;
            } else {
                exists = false;
            }
        }
        out += "\\" + shortName;
    }
    return out;
}

}  // namespace

Variables MachineDefaults(const Machine& machine) {
    const MachineConfig& c = machine.Config();
    std::string user = codepage::Utf8ToAnsi(machine.UserName());
    std::string computer = codepage::Utf8ToAnsi(machine.ComputerName());
    if (c.Text("os", "platform") == "windows") {
        return {
            {"COMSPEC", "C:\\WINDOWS\\COMMAND.COM"},
            {"PATH", "C:\\WINDOWS;C:\\WINDOWS\\COMMAND"},
            {"PROMPT", "$p$g"},
            {"TEMP", "C:\\WINDOWS\\TEMP"},
            {"TMP", "C:\\WINDOWS\\TEMP"},
            {"winbootdir", "C:\\WINDOWS"},
            {"windir", "C:\\WINDOWS"},
        };
    }
    std::string profile = "C:\\Documents and Settings\\" + user;
    std::string temp =
        ShortPath(machine.DriveC(), {"Documents and Settings", user, "Local Settings", "Temp"});
    return {
        {"ALLUSERSPROFILE", "C:\\Documents and Settings\\All Users"},
        {"APPDATA", profile + "\\Application Data"},
        {"CommonProgramFiles", "C:\\Program Files\\Common Files"},
        {"COMPUTERNAME", computer},
        {"ComSpec", "C:\\WINDOWS\\system32\\cmd.exe"},
        {"HOMEDRIVE", "C:"},
        {"HOMEPATH", "\\Documents and Settings\\" + user},
        {"LOGONSERVER", "\\\\" + computer},
        {"NUMBER_OF_PROCESSORS", "1"},
        {"OS", "Windows_NT"},
        {"Path", "C:\\WINDOWS\\system32;C:\\WINDOWS;C:\\WINDOWS\\System32\\Wbem"},
        {"PATHEXT", ".COM;.EXE;.BAT;.CMD;.VBS;.VBE;.JS;.JSE;.WSF;.WSH"},
        {"PROCESSOR_ARCHITECTURE", "x86"},
        {"ProgramFiles", "C:\\Program Files"},
        {"SystemDrive", "C:"},
        {"SystemRoot", "C:\\WINDOWS"},
        {"TEMP", temp},
        {"TMP", temp},
        {"USERDOMAIN", computer},
        {"USERNAME", user},
        {"USERPROFILE", profile},
        {"windir", "C:\\WINDOWS"},
    };
}

namespace {

// The process's block: folded name -> value, made once from the machine. Never
// destroyed, so that static objects of other libraries may still read it at exit.
const std::map<std::string, std::string>& Block() {
    static const auto* variables = [] {
        auto* v = new std::map<std::string, std::string>;
        if (Machine* m = Machine::TryCurrent())
            for (auto& [name, value] : MachineDefaults(*m)) (*v)[codepage::FoldAnsi(name)] = value;
        return v;
    }();
    return *variables;
}

}  // namespace

std::optional<std::string> Get(std::string_view name) {
    auto it = Block().find(codepage::FoldAnsi(name));
    if (it == Block().end()) return std::nullopt;
    return it->second;
}

std::string Expand(std::string_view text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t open = text.find('%', i);
        if (open == std::string_view::npos) {
            out += text.substr(i);
            break;
        }
        out += text.substr(i, open - i);
        size_t close = text.find('%', open + 1);
        if (close == std::string_view::npos) {
            out += text.substr(open);
            break;
        }
        std::optional<std::string> value;
        if (close > open + 1) value = Get(text.substr(open + 1, close - open - 1));
        if (value) {
            out += *value;
            i = close + 1;
        } else {
            // Not a variable: the '%' and the name stay, and the closing '%' may
            // open the next reference.
            out += text.substr(open, close - open);
            i = close;
        }
    }
    return out;
}

}  // namespace qw::environment

DWORD WINAPI GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize) {
    if (lpName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::optional<std::string> value = qw::environment::Get(lpName);
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    // Too small a buffer gets nothing; the result is the size needed with the terminator.
    if (lpBuffer == nullptr || nSize <= value->size()) return static_cast<DWORD>(value->size() + 1);
    std::memcpy(lpBuffer, value->c_str(), value->size() + 1);
    return static_cast<DWORD>(value->size());
}

DWORD WINAPI ExpandEnvironmentStringsA(LPCSTR lpSrc, LPSTR lpDst, DWORD nSize) {
    if (lpSrc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string expanded = qw::environment::Expand(lpSrc);
    DWORD needed = static_cast<DWORD>(expanded.size() + 1);
    // The result counts the terminator, whether the text fitted or not.
    if (lpDst != nullptr && nSize >= needed) std::memcpy(lpDst, expanded.c_str(), needed);
    return needed;
}
