// Uninst.exe, the setup program's uninstaller, in the product's installation folder:
// calls the product's uninstall hook AQWDel.dll (ordinal 1), and when it agrees removes
// the component registrations, the product's keys and files, then calls ordinal 2.
// Exit 0 removed; 1 refused or failed (one line on standard error); 2 usage.
#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <winuser.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "AQWDel.h"
#include "Removal.h"

namespace {

const char kUsage[] =
    "usage: Uninst.exe [--help]\n"
    "Removes ARVENTO Quellwatt from this computer: the product's uninstall hook ends its\n"
    "programs and removes its power scheme and settings, then the uninstaller removes its\n"
    "component registrations, registry keys and files. Exit 0 removed, 1 refused or failed.\n";

// Returns the exit code as well as printing, so that main can end with "return Fail(...)". The
// prefix and the line end are added here, so the message carries neither.
int Fail(const std::string& message) {
    std::fprintf(stderr, "Uninst: %s\n", message.c_str());
    return 1;
}

// Gives the folder of the running program without its last backslash: "C:\App\Uninst.exe" becomes
// "C:\App". GetModuleFileNameA returns the buffer size when the path was cut short, hence the >=
// test. A shortened path must not get through, because RemoveFiles later deletes what this names.
std::string OwnFolder() {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path) return {};
    std::string folder(path, length);
    return folder.substr(0, folder.rfind('\\'));
}

}  // namespace

int main(int argc, char** argv) {
    // The first argument settles the outcome: help ends with 0, anything else with 2, so a second
    // argument is never looked at.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h") ||
            !std::strcmp(argv[i], "/?")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        std::fprintf(stderr, "Uninst: unknown argument '%s'\n%s", argv[i], kUsage);
        return 2;
    }
    std::string folder = OwnFolder();
    if (folder.empty()) return Fail("cannot tell its own folder");

    HMODULE hook = LoadLibraryA("AQWDel.dll");
    if (hook == nullptr)
        return Fail("the uninstall hook AQWDel.dll cannot be loaded (error " +
                    std::to_string(GetLastError()) + "); nothing was removed");
    // Both entry points are looked up before either is called, so a hook that has only one of them
    // is turned away before it has done any work.
    auto initialize = reinterpret_cast<AQWDEL_HOOK>(
        GetProcAddress(hook, MAKEINTRESOURCEA(AQWDEL_ORDINAL_INITIALIZE)));
    auto uninitialize = reinterpret_cast<AQWDEL_HOOK>(
        GetProcAddress(hook, MAKEINTRESOURCEA(AQWDEL_ORDINAL_UNINITIALIZE)));
    if (initialize == nullptr || uninitialize == nullptr) {
        FreeLibrary(hook);
        return Fail("AQWDel.dll lacks its entry points; nothing was removed");
    }
    LONG result = initialize(0, 0, 0);
    // Tested ahead of the general failure because the user can put this one right; below it would
    // be reported as a bare number.
    if (result == AQWDEL_OTHER_USERS) {
        FreeLibrary(hook);
        return Fail(
            "other users are logged on to this computer; ARVENTO Quellwatt can be removed "
            "only when they have logged off. Nothing was removed.");
    }
    if (result != AQWDEL_DONE) {
        FreeLibrary(hook);
        return Fail("the uninstall hook failed (" + std::to_string(result) +
                    "): the trace library is missing or the logon sessions could not be "
                    "counted. Nothing was removed.");
    }

    // One record passes through all four steps, each adding to it. An error in one does not stop
    // the next, so as much as possible is removed.
    uninst::Removed removed;
    uninst::UnregisterComponents(folder, &removed);
    uninst::RemoveKeys(&removed);
    uninst::RemoveFiles(folder, &removed);
    uninst::RemoveAlarmTasks(&removed);
    // Must come before FreeLibrary, since the code it calls lies in the hook's module.
    uninitialize(0, 0, 0);
    FreeLibrary(hook);

    for (const std::string& line : removed.lines) std::printf("removed %s\n", line.c_str());
    for (const std::string& line : removed.errors)
        std::fprintf(stderr, "Uninst: not removed: %s\n", line.c_str());
    // A single entry in errors makes the exit code 1, even if everything else was removed.
    if (!removed.errors.empty()) return 1;
    std::printf("ARVENTO Quellwatt was removed\n");
    return 0;
}
