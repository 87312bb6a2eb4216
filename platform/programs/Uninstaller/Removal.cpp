#include "Removal.h"

#include <errhandlingapi.h>
#include <fileapi.h>
#include <libloaderapi.h>
#include <objbase.h>
#include <shlwapi.h>
#include <sysinfoapi.h>
#include <winerror.h>
#include <winreg.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "AQWInstall.h"

namespace uninst {
namespace {

// The component servers setup registered.
const char* const kComponentServers[] = {"AQWAddin.dll", "APwrCfg.dll"};

// The applet's help in its three variants; the hook deletes the one under the live name.
const char* const kHelpFiles[] = {"AVidOzae_B.chm", "AVidOzae_C.chm", "AVidOzae_P.chm",
                                  "AVidOzae.chm"};

// The maker's keys that other products of the maker share: removed only when empty.
const char* const kSharedKeys[] = {"SOFTWARE\\ARVENTO\\Common Modules", "SOFTWARE\\ARVENTO"};

std::string Code(HRESULT value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

bool IsEmptyKey(HKEY root, const char* name) {
    HKEY key{};
    if (RegOpenKeyExA(root, name, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD subkeys = 0, values = 0;
    LONG rc = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                               nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && subkeys == 0 && values == 0;
}

void RemoveTree(HKEY root, const char* rootName, const char* name, Removed* removed) {
    LSTATUS rc = SHDeleteKeyA(root, name);
    std::string what = std::string(rootName) + "\\" + name;
    if (rc == ERROR_SUCCESS)
        removed->lines.push_back("key " + what);
    else if (rc != ERROR_FILE_NOT_FOUND)
        removed->errors.push_back("key " + what + ": error " + std::to_string(rc));
}

}  // namespace

void UnregisterComponents(const std::string& folder, Removed* removed) {
    for (const char* name : kComponentServers) {
        std::string path = folder + "\\" + name;
        if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        HMODULE server = LoadLibraryA(path.c_str());
        if (server == nullptr) {
            removed->errors.push_back(std::string("unregister ") + name + ": cannot load, error " +
                                      std::to_string(GetLastError()));
            continue;
        }
        auto unregisterServer =
            reinterpret_cast<HRESULT (*)()>(GetProcAddress(server, "DllUnregisterServer"));
        HRESULT hr = unregisterServer ? unregisterServer() : E_FAIL;
        FreeLibrary(server);
        if (FAILED(hr))
            removed->errors.push_back(std::string("unregister ") + name + ": " + Code(hr));
        else
            removed->lines.push_back(std::string("registration ") + name);
    }
}

void RemoveKeys(Removed* removed) {
    RemoveTree(HKEY_LOCAL_MACHINE, "HKLM", AQW_PRODUCT_KEY, removed);
    RemoveTree(HKEY_LOCAL_MACHINE, "HKLM", AQW_UNINSTALL_KEY, removed);
    // The hook removed the user's settings; a key left by a hook that could not run goes too.
    RemoveTree(HKEY_CURRENT_USER, "HKCU", AQW_PRODUCT_KEY, removed);
    for (const char* name : kSharedKeys) {
        if (IsEmptyKey(HKEY_LOCAL_MACHINE, name))
            RemoveTree(HKEY_LOCAL_MACHINE, "HKLM", name, removed);
        if (IsEmptyKey(HKEY_CURRENT_USER, name))
            RemoveTree(HKEY_CURRENT_USER, "HKCU", name, removed);
    }
}

void RemoveFiles(const std::string& folder, Removed* removed) {
    char windows[MAX_PATH];
    UINT length = GetWindowsDirectoryA(windows, sizeof windows);
    if (length == 0 || length >= sizeof windows) {
        removed->errors.push_back("the Windows folder: error " + std::to_string(GetLastError()));
        return;
    }
    // A folder that is some process's current directory cannot be removed: leave it first.
    SetCurrentDirectoryA(windows);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            std::string path = folder + "\\" + name;
            if (DeleteFileA(path.c_str()))
                removed->lines.push_back("file " + path);
            else
                removed->errors.push_back("file " + path + ": error " +
                                          std::to_string(GetLastError()));
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    if (RemoveDirectoryA(folder.c_str()))
        removed->lines.push_back("folder " + folder);
    else if (GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND)
        removed->errors.push_back("folder " + folder + ": error " + std::to_string(GetLastError()));
    // The maker's folder goes when this was its last product.
    std::string maker = folder.substr(0, folder.rfind('\\'));
    if (RemoveDirectoryA(maker.c_str())) removed->lines.push_back("folder " + maker);

    for (const char* name : kHelpFiles) {
        std::string path = std::string(windows) + "\\Help\\" + name;
        if (DeleteFileA(path.c_str()))
            removed->lines.push_back("file " + path);
        else if (GetLastError() != ERROR_FILE_NOT_FOUND)
            removed->errors.push_back("file " + path + ": error " + std::to_string(GetLastError()));
    }
}

namespace {

// "Low" or "Critical", digits, ".job", compared as the file system compares names.
bool IsParkedTask(const std::string& name) {
    for (const char* kind : {"low", "critical"}) {
        size_t length = std::strlen(kind);
        if (name.size() <= length + 4) continue;
        std::string lower;
        for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.compare(0, length, kind) != 0) continue;
        if (lower.compare(lower.size() - 4, 4, ".job") != 0) continue;
        std::string digits = lower.substr(length, lower.size() - length - 4);
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos)
            return true;
    }
    return false;
}

}  // namespace

void RemoveAlarmTasks(Removed* removed) {
    char windows[MAX_PATH];
    UINT length = GetWindowsDirectoryA(windows, sizeof windows);
    if (length == 0 || length >= sizeof windows) {
        removed->errors.push_back("the Windows folder: error " + std::to_string(GetLastError()));
        return;
    }
    std::string tasks = std::string(windows) + "\\Tasks";
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((tasks + "\\*.job").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (!IsParkedTask(name)) continue;
            std::string path = tasks + "\\" + name;
            if (DeleteFileA(path.c_str()))
                removed->lines.push_back("file " + path);
            else
                removed->errors.push_back("file " + path + ": error " +
                                          std::to_string(GetLastError()));
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    const char* const kSetAside[][2] = {
        {"LowExisting.job", "Low Battery Alarm Program.job"},
        {"CriticalExisting.job", "Critical Battery Alarm Program.job"},
    };
    for (const auto& [aside, live] : kSetAside) {
        std::string from = tasks + "\\" + aside, to = tasks + "\\" + live;
        if (GetFileAttributesA(from.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
            removed->lines.push_back("task " + to + " given back");
        else
            removed->errors.push_back("task " + from + ": error " + std::to_string(GetLastError()));
    }
}

}  // namespace uninst
