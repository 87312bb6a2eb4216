// quellwatt install [--repair]: puts the product into the machine as its setup
// program would: the installation folder with the deliverables built so far and
// the factory settings file, the help files, the store's factory state, the
// "Common Modules" key, the Power Options captions, the product key opened to all
// users and the product's power scheme. A second run changes nothing; --repair
// sets the settings back to the factory state.
#include "InstallCommand.h"

#include <errhandlingapi.h>
#include <fileapi.h>
#include <libloaderapi.h>
#include <objbase.h>
#include <securitybaseapi.h>
#include <winerror.h>
#include <winreg.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

#include "APwrReg.h"
#include "Command.h"
#include "InstallTexts.h"
#include "Setup.h"
#include "VPMCtrlInterface.h"
#include "kernel/CodePage.h"
#include "kernel/Machine.h"
#include "registry/Registry.h"

namespace qw::cli {
namespace {

namespace fs = std::filesystem;

std::string ErrorText(DWORD error) {
    return "error " + std::to_string(error);
}

// On Windows 98 everybody may install; there the token calls do not exist.
bool IsAdministrator() {
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0,
                                  0, 0, 0, 0, 0, &admins))
        return GetLastError() == ERROR_CALL_NOT_IMPLEMENTED;
    BOOL member = FALSE;
    BOOL ok = CheckTokenMembership(nullptr, admins, &member);
    DWORD error = GetLastError();
    FreeSid(admins);
    return ok ? member != FALSE : error == ERROR_CALL_NOT_IMPLEMENTED;
}

std::string ReadHost(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes the file only when its content differs, through a new file renamed over
// the old one, so that a program that has the old library loaded keeps it intact.
bool PutFile(const fs::path& file, const std::string& content,
             fs::perms perms = fs::perms::owner_read | fs::perms::owner_write |
                               fs::perms::group_read | fs::perms::others_read) {
    if (fs::exists(file) && ReadHost(file) == content) return false;
    fs::path temporary = file;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out) throw Failure("cannot write " + temporary.string());
    }
    fs::permissions(temporary, perms, fs::perm_options::replace);
    fs::rename(temporary, file);
    return true;
}

// What setup puts into the installation folder, one row a file: the product's programs and
// libraries, the maker's libraries they load from there, and the setup program's
// uninstaller. Those built so far are beside this program in build/bin (a deliverable not
// built yet is left out and comes in with a later install); nothing else there (test
// programs, the platform's own programs) is installed.
enum class Role {
    kFile,             // copied
    kComponentServer,  // copied and registered (DllRegisterServer), unregistered by uninstall
};

struct InstalledFile {
    const char* name;
    Role role;
};

const InstalledFile kInstallTable[] = {
    {"AQWMain.exe", Role::kFile},      {"AQWMainCtl.dll", Role::kFile},
    {"AVidOzae.cpl", Role::kFile},     {"APwrCfg.dll", Role::kComponentServer},
    {"AQWBattM.exe", Role::kFile},     {"AQWAddin.dll", Role::kComponentServer},
    {"AQWInit.exe", Role::kFile},      {"AQWDel.dll", Role::kFile},
    {"APwrReg.dll", Role::kFile},      {"AQWTrace.dll", Role::kFile},
    {"APeculiarity.dll", Role::kFile}, {"Loadgauge.dll", Role::kFile},
    {AQW_UNINSTALLER, Role::kFile},
};

fs::path BuildBin() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

std::vector<fs::path> Deliverables() {
    fs::path bin = BuildBin();
    std::vector<fs::path> files;
    for (const InstalledFile& file : kInstallTable)
        if (fs::is_regular_file(bin / file.name)) files.push_back(bin / file.name);
    return files;
}

int CopyDeliverables(const fs::path& folder) {
    int copied = 0;
    for (const fs::path& source : Deliverables()) {
        fs::path target = folder / source.filename();
        if (PutFile(target, ReadHost(source), fs::status(source).permissions())) ++copied;
    }
    return copied;
}

// A variant the resident manager already put under the live name stays there.
int PutHelpFiles(const fs::path& help) {
    int written = 0;
    fs::path live = help / "AVidOzae.chm";
    for (const HelpFile& file : HelpFiles()) {
        std::string content = codepage::Utf8ToAnsi(file.content);
        fs::path target = help / file.name;
        if (!fs::exists(target) && fs::exists(live) && ReadHost(live) == content) continue;
        if (PutFile(target, content)) ++written;
    }
    return written;
}

void Check(LONG rc, const std::string& what) {
    if (rc != ERROR_SUCCESS) throw Failure(what + ": " + ErrorText(static_cast<DWORD>(rc)));
}

void WriteCaptions(const std::string& language) {
    HKEY key{};
    Check(RegCreateKeyExA(HKEY_LOCAL_MACHINE, AQW_POWERCFG_KEY, 0, nullptr, 0, KEY_WRITE, nullptr,
                          &key, nullptr),
          "cannot make the Power Options captions' key");
    for (const Caption& c : PowerOptionsCaptions(language)) {
        std::string text = codepage::Utf8ToAnsi(c.text);
        LONG rc =
            RegSetValueExA(key, c.value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>(text.size() + 1));
        if (rc != ERROR_SUCCESS) {
            RegCloseKey(key);
            Check(rc, std::string("cannot write the caption ") + c.value);
        }
    }
    RegCloseKey(key);
}

void SetText(HKEY key, const char* name, const std::string& text) {
    Check(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>(text.size() + 1)),
          std::string("cannot write ") + name);
}

// The key text that the profile-manager program and the add-in share: a setting of the
// product, written with this value unless the machine has one.
constexpr const char* kAddinKey = "{A7Q4W2V9P1M8C3T6}";

HRESULT RegisterServer(const std::string& path) {
    HMODULE server = LoadLibraryA(path.c_str());
    if (server == nullptr) return HRESULT_FROM_WIN32(GetLastError());
    auto registerServer =
        reinterpret_cast<HRESULT (*)()>(GetProcAddress(server, "DllRegisterServer"));
    HRESULT hr = registerServer ? registerServer() : E_FAIL;
    FreeLibrary(server);
    return hr;
}

// The add-in finds its key text and its icon in the product key.
void WriteAddinValues() {
    HKEY key{};
    Check(RegCreateKeyExA(HKEY_LOCAL_MACHINE, AQW_PRODUCT_KEY, 0, nullptr, 0, KEY_READ | KEY_WRITE,
                          nullptr, &key, nullptr),
          "cannot open the product key");
    DWORD size = 0;
    if (RegQueryValueExA(key, VPMCTRL_KEY_VALUE, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        SetText(key, VPMCTRL_KEY_VALUE, kAddinKey);
    SetText(key, "AQWAddinIconPath", std::string(kInstallPath) + "\\AQWMain.exe");
    RegCloseKey(key);
}

// Each component server registers itself, as the setup program has it do.
void RegisterComponents(const fs::path& folder,
                        const std::function<void(const std::string&)>& say) {
    for (const InstalledFile& file : kInstallTable) {
        if (file.role != Role::kComponentServer) continue;
        if (!fs::is_regular_file(folder / file.name)) {
            say(std::string("  ") + file.name + ": not built, not registered");
            continue;
        }
        HRESULT hr = RegisterServer(std::string(kInstallPath) + "\\" + file.name);
        if (FAILED(hr)) {
            char code[16];
            std::snprintf(code, sizeof(code), "0x%08X", static_cast<unsigned>(hr));
            throw Failure(std::string(file.name) + " did not register: " + code);
        }
        if (std::string(file.name) == "AQWAddin.dll") WriteAddinValues();
        say(std::string("  ") + file.name + ": registered");
    }
}

// The product's entry in the system's list of installed programs, naming its uninstaller.
void WriteUninstallEntry() {
    HKEY key{};
    Check(RegCreateKeyExA(HKEY_LOCAL_MACHINE, AQW_UNINSTALL_KEY, 0, nullptr, 0, KEY_WRITE, nullptr,
                          &key, nullptr),
          "cannot make the uninstall entry");
    SetText(key, "DisplayName", "ARVENTO Quellwatt");
    SetText(key, "DisplayVersion", "7.02.00");
    SetText(key, "Publisher", "ARVENTO");
    SetText(key, "InstallLocation", kInstallPath);
    SetText(key, "UninstallString",
            std::string("\"") + kInstallPath + "\\" + AQW_UNINSTALLER + "\"");
    RegCloseKey(key);
}

}  // namespace

bool HasProduct() {
    DWORD attributes = GetFileAttributesA((std::string(kInstallPath) + "\\AQWMain.exe").c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    HKEY key{};
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, AQW_PRODUCT_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

Installed InstallProduct(bool repair, const std::function<void(const std::string&)>& say) {
    Machine& machine = Machine::Current();
    if (!IsAdministrator())
        throw Failure("installing needs an administrator; " + machine.UserName() + " is in " +
                      machine.Config().Text("user", "group"));
    say(std::string(repair ? "repairing" : "installing") + " ARVENTO Quellwatt into " +
        kInstallPath);

    std::string belowC = std::string(kInstallPath).substr(3);
    std::replace(belowC.begin(), belowC.end(), '\\', '/');
    fs::path folder = machine.DriveC() / belowC;
    fs::create_directories(folder);
    int copied = CopyDeliverables(folder);
    say("  files: " + std::to_string(copied) + " of " + std::to_string(Deliverables().size()) +
        " deliverables copied");

    if (!InstallAPwrStore(kInstallPath, repair ? 1 : 0))
        throw Failure("the settings store could not be installed: " + ErrorText(GetLastError()));
    say(std::string("  settings store: ") + (repair ? "factory state written again" : "ready"));
    RegisterComponents(folder, say);
    OpenDll();
    CRegistry store;
    std::string setup = std::string(kInstallPath) + "\\APwrSetup.$$$";
    if (!store.ExportAPwrSetting(setup.c_str(), 1))
        throw Failure("cannot write " + setup + ": " + ErrorText(GetLastError()));
    say("  factory settings: " + setup);

    fs::path help = machine.DriveC() / "WINDOWS" / "Help";
    fs::create_directories(help);
    int helpWritten = PutHelpFiles(help);
    say("  help files: " + std::to_string(helpWritten) + " written in C:\\WINDOWS\\Help");

    HKEY common{};
    Check(RegCreateKeyExA(HKEY_LOCAL_MACHINE, AQW_COMMON_MODULES_KEY, 0, nullptr, 0, KEY_WRITE,
                          nullptr, &common, nullptr),
          "cannot make the Common Modules key");
    RegCloseKey(common);
    std::string language = machine.Config().Text("os", "language");
    WriteCaptions(language);
    say("  Power Options captions: " + language);
    // A limited user whom the option lets in writes the active profile's number
    // ("ProfileManagement") and the fitted profiles here. Rights are kept per key, and
    // the option "LimitedUserCtrl" lies in this same key, so a limited user can also
    // switch it on: it is a setting, not a lock.
    Check(registry::GrantAllUsers(HKEY_LOCAL_MACHINE, AQW_PRODUCT_KEY),
          "cannot open the product key to all users");
    say("  product key open to all users");
    WriteUninstallEntry();
    say("  uninstall entry: " + std::string(AQW_UNINSTALL_KEY));

    USHORT created = 0, active = 0, own = 0;
    if (!store.CreateAPwrScheme(&created) || !store.GetSchemeID(&active, &own))
        throw Failure("the product's power scheme could not be made: " + ErrorText(GetLastError()));
    CloseDll();
    say("  power scheme " + std::to_string(own) + " \"Утилита ARVENTO Quellwatt\" " +
        (created ? "created" : "kept"));
    return {copied, own, created != 0};
}

namespace {

int Run(const std::vector<std::string>& args, const Options& options) {
    bool repair = false;
    for (const std::string& a : args) {
        if (a == "--repair")
            repair = true;
        else
            throw UsageError("unknown argument '" + a + "'");
    }
    Installed installed = InstallProduct(repair, [&](const std::string& line) {
        if (!options.json) std::cout << line << "\n";
    });
    if (options.json)
        std::cout << "{\"folder\":" << JsonString(kInstallPath)
                  << ",\"copied\":" << installed.copied << ",\"scheme\":" << installed.scheme
                  << ",\"schemeCreated\":" << (installed.schemeCreated ? "true" : "false")
                  << ",\"repaired\":" << (repair ? "true" : "false") << "}\n";
    else
        std::cout << "installed\n";
    return kOk;
}

Registration registration{
    {"install",
     "install [--repair]\tput the product into the machine: files, help, registry, factory "
     "profiles, power scheme (--repair: factory state again)",
     Run}};

}  // namespace
}  // namespace qw::cli
