// LoadLibraryA, FreeLibrary, GetModuleHandleA and GetModuleFileNameA.
//
// A bare name is looked for, in this order, among the modules already loaded (Windows uses
// a loaded module of that name wherever it came from), in the calling program's own folder,
// and among the system modules. The current directory is never searched.
#include <dlfcn.h>
#include <elf.h>
#include <errhandlingapi.h>
#include <fcntl.h>
#include <libloaderapi.h>
#include <link.h>
#include <unistd.h>
#include <winerror.h>

#include <cerrno>
#include <cstring>

#include "kernel/CodePage.h"
#include "kernel/Machine.h"
#include "kernel/ModuleEntry.h"
#include "kernel/WinPath.h"

namespace qw::modules {
namespace fs = std::filesystem;
using namespace detail;

namespace {

bool HasPath(std::string_view name) {
    return name.find_first_of("\\/:") != std::string::npos;
}

std::string FileNameOf(std::string_view path) {
    size_t slash = path.find_last_of("\\/:");
    return std::string(slash == std::string::npos ? path : path.substr(slash + 1));
}

// The name as the loader looks for it: Windows appends ".dll" to a file name without an
// extension; trailing dots mean "no extension" and are dropped.
std::string LibraryName(std::string_view name) {
    std::string out(name);
    size_t fileStart = out.find_last_of("\\/:");
    fileStart = fileStart == std::string::npos ? 0 : fileStart + 1;
    if (out.size() > fileStart && out.back() == '.') {
        while (out.size() > fileStart && out.back() == '.') out.pop_back();
        return out;
    }
    if (out.size() > fileStart && out.find('.', fileStart) == std::string::npos) out += ".dll";
    return out;
}

// [modules] missing in machine.ini: modules that fail to load as if absent.
bool IsMarkedMissing(const std::string& fileName) {
    Machine* machine = Machine::TryCurrent();
    if (machine == nullptr) return false;
    for (const std::string& name : machine->Config().NameList("modules", "missing"))
        if (codepage::EqualNoCaseAnsi(FileNameOf(LibraryName(name)), fileName)) return true;
    return false;
}

bool IsFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The file of `dir` whose name equals `ansiName` without regard to case.
bool FindInFolder(const fs::path& dir, const std::string& ansiName, fs::path* found) {
    std::string name = codepage::AnsiToUtf8(ansiName);
    if (IsFile(dir / name)) {
        *found = dir / name;
        return true;
    }
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (codepage::EqualNoCaseUtf8(it->path().filename().string(), name) && IsFile(it->path())) {
            *found = it->path();
            return true;
        }
    }
    return false;
}

bool ResolveFile(const std::string& windowsPath, fs::path* host) {
    DWORD error = 0;
    return paths::ToHost(windowsPath, host, &error) && IsFile(*host);
}

// The system module that a path into the system folder names, if any.
const SystemModule* SystemModuleAt(std::string windowsPath) {
    for (char& c : windowsPath)
        if (c == '/') c = '\\';
    size_t slash = windowsPath.rfind('\\');
    if (slash == std::string::npos ||
        !codepage::EqualNoCaseAnsi(windowsPath.substr(0, slash), kSystemFolder))
        return nullptr;
    return FindSystemModule(windowsPath.substr(slash + 1));
}

// ERROR_SUCCESS when the file is a shared object for this machine's processor.
DWORD CheckLoadable(const fs::path& file) {
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_MOD_NOT_FOUND;
    ElfW(Ehdr) header;
    ssize_t got = pread(fd, &header, sizeof header, 0);
    close(fd);
    Dl_info self;
    if (dladdr(reinterpret_cast<void*>(&CheckLoadable), &self) == 0) return ERROR_BAD_EXE_FORMAT;
    const auto* own = static_cast<const ElfW(Ehdr)*>(self.dli_fbase);
    if (got != static_cast<ssize_t>(sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != own->e_ident[EI_CLASS] ||
        header.e_ident[EI_DATA] != own->e_ident[EI_DATA] || header.e_type != ET_DYN ||
        header.e_machine != own->e_machine)
        return ERROR_BAD_EXE_FORMAT;
    return ERROR_SUCCESS;
}

// What Windows reports for the dynamic loader's refusal.
DWORD DlopenError(const char* message) {
    if (message == nullptr) return ERROR_BAD_EXE_FORMAT;
    if (std::strstr(message, "cannot open shared object file") != nullptr)
        return ERROR_MOD_NOT_FOUND;  // a library it needs is missing
    if (std::strstr(message, "undefined symbol") != nullptr)
        return ERROR_PROC_NOT_FOUND;  // a procedure it imports is missing
    return ERROR_BAD_EXE_FORMAT;
}

Module* LoadFile(const fs::path& host, DWORD* error) {
    *error = CheckLoadable(host);
    if (*error != ERROR_SUCCESS) return nullptr;
    void* before = dlopen(host.c_str(), RTLD_NOW | RTLD_NOLOAD);
    void* dl = dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (dl == nullptr) {
        *error = DlopenError(dlerror());
        if (before != nullptr) dlclose(before);
        return nullptr;
    }
    Module* m = Attach(dl, before != nullptr);
    if (before != nullptr) dlclose(before);
    if (m == nullptr) {
        *error = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    // A library new to the process gets its DllMain; a FALSE unloads it again.
    if (before == nullptr && !RunAttach(*m)) {
        void* doomed = m->dl;
        Remove(m->handle);
        dlclose(doomed);
        *error = ERROR_DLL_INIT_FAILED;
        return nullptr;
    }
    return m;
}

Module* LoadSystem(const SystemModule& system, DWORD* error) {
    if (system.present != nullptr && !system.present()) {
        *error = ERROR_MOD_NOT_FOUND;  // this Windows version does not have it
        return nullptr;
    }
    Module* m = FindByFileName(system.fileName);
    if (m == nullptr || m->system != &system) m = AddSystem(system);
    if (m == nullptr) *error = ERROR_NOT_ENOUGH_MEMORY;
    return m;
}

}  // namespace
}  // namespace qw::modules

using namespace qw::modules;
using namespace qw::modules::detail;

HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName) {
    if (lpLibFileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string wanted = LibraryName(lpLibFileName);
    std::string fileName = FileNameOf(wanted);
    std::lock_guard guard(LoaderLock());
    DWORD error = ERROR_MOD_NOT_FOUND;
    Module* m = nullptr;
    std::filesystem::path host;
    if (fileName.empty() || IsMarkedMissing(fileName)) {
        // not found
    } else if (HasPath(wanted)) {
        if (ResolveFile(wanted, &host)) {
            m = LoadFile(host, &error);
        } else if (const SystemModule* system = SystemModuleAt(wanted)) {
            m = LoadSystem(*system, &error);
        }
    } else if ((m = FindByFileName(fileName)) != nullptr) {
        // already loaded
    } else if (FindInFolder(Program().host.parent_path(), fileName, &host)) {
        m = LoadFile(host, &error);
    } else if (const SystemModule* system = FindSystemModule(fileName)) {
        m = LoadSystem(*system, &error);
    }
    if (m == nullptr) {
        SetLastError(error);
        return nullptr;
    }
    ++m->loads;
    return m->handle;
}

BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
    void* doomed = nullptr;
    std::lock_guard guard(LoaderLock());
    Module* m = Find(hLibModule);
    if (m == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    if (m->loads > 0) --m->loads;
    if (m->pinned || m->loads > 0) return TRUE;
    RunDetach(*m);
    doomed = m->dl;
    Remove(hLibModule);
    // Destructors of the library run here and may load or free others.
    if (doomed != nullptr) dlclose(doomed);
    return TRUE;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
    std::lock_guard guard(LoaderLock());
    if (lpModuleName == nullptr) return Program().handle;
    std::string wanted = LibraryName(lpModuleName);
    std::string fileName = FileNameOf(wanted);
    Module* m = nullptr;
    std::filesystem::path host;
    if (fileName.empty()) {
        // not found
    } else if (HasPath(wanted)) {
        if (ResolveFile(wanted, &host)) {
            m = FindByHostFile(host);
        } else if (const SystemModule* system = SystemModuleAt(wanted)) {
            m = FindByFileName(system->fileName);
            if (m != nullptr && m->system != system) m = nullptr;
        }
    } else {
        m = FindByFileName(fileName);
    }
    if (m == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return m->handle;
}

DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
    std::lock_guard guard(LoaderLock());
    const Module* m = hModule ? Find(hModule) : &Program();
    if (m == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    // As Windows XP does: a path that does not fit is cut to nSize characters with no
    // terminating null, nSize is returned and the last error is left alone.
    const std::string& path = m->windowsPath;
    if (nSize == 0) return 0;
    if (path.size() < nSize) {
        std::memcpy(lpFilename, path.c_str(), path.size() + 1);
        return static_cast<DWORD>(path.size());
    }
    std::memcpy(lpFilename, path.data(), nSize);
    return nSize;
}
