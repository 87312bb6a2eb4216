#include "PowerSchemes.h"

#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <powrprof.h>
#include <winerror.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "APwrReg.h"
#include "Bookkeeping.h"
#include "CallResult.h"
#include "registry/Registry.h"

namespace apwrreg {
namespace {

using qw::registry::ScopedTransaction;

constexpr const WCHAR* kSchemeName = u"Утилита ARVENTO Quellwatt";
constexpr const WCHAR* kSchemeDescription = u"Схема управления питанием утилиты ARVENTO Quellwatt";

LONG LastErrorOr(LONG fallback) {
    DWORD error = GetLastError();
    return error != ERROR_SUCCESS ? static_cast<LONG>(error) : fallback;
}

class PowerLibrary {
public:
    static PowerLibrary& Get() {
        static PowerLibrary* library = new PowerLibrary;  // used by static destructors too
        return *library;
    }

    // Loads the library and its procedures once; they stay until the last user leaves.
    LONG Load() {
        std::lock_guard lock(mutex_);
        if (module_) return ERROR_SUCCESS;
        HMODULE module = LoadLibraryA("powrprof.dll");
        if (!module) return LastErrorOr(ERROR_MOD_NOT_FOUND);
        enumSchemes = Resolve<decltype(&EnumPwrSchemes)>(module, "EnumPwrSchemes");
        getActive = Resolve<decltype(&GetActivePwrScheme)>(module, "GetActivePwrScheme");
        readScheme = Resolve<decltype(&ReadPwrScheme)>(module, "ReadPwrScheme");
        writeScheme = Resolve<decltype(&WritePwrScheme)>(module, "WritePwrScheme");
        deleteScheme = Resolve<decltype(&DeletePwrScheme)>(module, "DeletePwrScheme");
        if (!enumSchemes || !getActive || !readScheme || !writeScheme || !deleteScheme) {
            FreeLibrary(module);
            return ERROR_PROC_NOT_FOUND;
        }
        module_ = module;
        return ERROR_SUCCESS;
    }

    void AddUser() {
        std::lock_guard lock(mutex_);
        ++users_;
    }

    void RemoveUser() {
        std::lock_guard lock(mutex_);
        if (users_ > 0 && --users_ == 0 && module_) {
            FreeLibrary(module_);
            module_ = HMODULE();
        }
    }

    decltype(&EnumPwrSchemes) enumSchemes = nullptr;
    decltype(&GetActivePwrScheme) getActive = nullptr;
    decltype(&ReadPwrScheme) readScheme = nullptr;
    decltype(&WritePwrScheme) writeScheme = nullptr;
    decltype(&DeletePwrScheme) deleteScheme = nullptr;

private:
    template <class Proc>
    static Proc Resolve(HMODULE module, const char* name) {
        return reinterpret_cast<Proc>(GetProcAddress(module, name));
    }

    std::mutex mutex_;
    HMODULE module_{};
    int users_ = 0;
};

BOOLEAN CALLBACK CollectScheme(UINT index, DWORD, LPWSTR, DWORD, LPWSTR, PPOWER_POLICY,
                               LPARAM param) {
    reinterpret_cast<std::vector<UINT>*>(param)->push_back(index);
    return TRUE;
}

LONG Schemes(PowerLibrary& power, std::vector<UINT>* schemes) {
    SetLastError(ERROR_SUCCESS);
    if (!power.enumSchemes(&CollectScheme, reinterpret_cast<LPARAM>(schemes)))
        return LastErrorOr(ERROR_FILE_NOT_FOUND);
    std::sort(schemes->begin(), schemes->end());
    return ERROR_SUCCESS;
}

LONG Active(PowerLibrary& power, UINT* active) {
    if (!power.getActive(active)) return LastErrorOr(ERROR_FILE_NOT_FOUND);
    return ERROR_SUCCESS;
}

}  // namespace

LONG SchemeNumbers(USHORT* active, USHORT* own) {
    if (active == nullptr || own == nullptr) return ERROR_INVALID_PARAMETER;
    PowerLibrary& power = PowerLibrary::Get();
    if (LONG rc = power.Load()) return rc;
    ScopedTransaction scope(ScopedTransaction::kRead);
    ProfileManagement management;
    if (LONG rc = ReadManagement(&management)) return rc;
    UINT current = 0;
    if (LONG rc = Active(power, &current)) return rc;
    *active = static_cast<USHORT>(current);
    *own = management.Get(ProfileManagement::kScheme);
    return ERROR_SUCCESS;
}

LONG CreateScheme(USHORT* created) {
    if (created == nullptr) return ERROR_INVALID_PARAMETER;
    PowerLibrary& power = PowerLibrary::Get();
    if (LONG rc = power.Load()) return rc;
    // Schemes live in the registry too: two processes starting at once make one scheme.
    ScopedTransaction scope(ScopedTransaction::kWrite);
    if (LONG rc = scope.Status()) return rc;
    ProfileManagement management;
    if (LONG rc = ReadManagement(&management)) return rc;
    std::vector<UINT> schemes;
    if (LONG rc = Schemes(power, &schemes)) return rc;
    USHORT own = management.Get(ProfileManagement::kScheme);
    if (own != APWRREG_NO_SCHEME && std::binary_search(schemes.begin(), schemes.end(), own)) {
        *created = 0;
        return ERROR_SUCCESS;
    }
    // The new scheme starts as a copy of the one in use; the resident manager fills it.
    POWER_POLICY policy{};
    UINT active = 0;
    if (Active(power, &active) != ERROR_SUCCESS || !power.readScheme(active, &policy)) {
        if (schemes.empty() || !power.readScheme(schemes.front(), &policy))
            return LastErrorOr(ERROR_FILE_NOT_FOUND);
    }
    UINT number = schemes.empty() ? 0 : schemes.back() + 1;
    if (number >= APWRREG_NO_SCHEME) return ERROR_CANNOT_MAKE;
    if (!power.writeScheme(&number, kSchemeName, kSchemeDescription, &policy))
        return LastErrorOr(ERROR_CANNOT_MAKE);
    management.Set(ProfileManagement::kScheme, static_cast<USHORT>(number));
    if (LONG rc = WriteManagement(management)) return rc;
    if (LONG rc = scope.Commit()) return rc;
    *created = 1;
    return ERROR_SUCCESS;
}

LONG ReleaseScheme(USHORT* release, USHORT* active, USHORT* own) {
    if (release == nullptr || active == nullptr || own == nullptr) return ERROR_INVALID_PARAMETER;
    PowerLibrary& power = PowerLibrary::Get();
    if (LONG rc = power.Load()) return rc;
    ScopedTransaction scope(ScopedTransaction::kRead);
    ProfileManagement management;
    if (LONG rc = ReadManagement(&management)) return rc;
    std::vector<UINT> schemes;
    if (LONG rc = Schemes(power, &schemes)) return rc;
    UINT current = 0;
    if (LONG rc = Active(power, &current)) return rc;
    USHORT mine = management.Get(ProfileManagement::kScheme);
    auto other = std::find_if(schemes.begin(), schemes.end(), [&](UINT s) { return s != mine; });
    if (other == schemes.end()) return ERROR_FILE_NOT_FOUND;
    *release = static_cast<USHORT>(*other);
    *active = static_cast<USHORT>(current);
    *own = mine;
    return ERROR_SUCCESS;
}

LONG DeleteScheme() {
    PowerLibrary& power = PowerLibrary::Get();
    if (LONG rc = power.Load()) return rc;
    ScopedTransaction scope(ScopedTransaction::kWrite);
    if (LONG rc = scope.Status()) return rc;
    ProfileManagement management;
    if (LONG rc = ReadManagement(&management)) return rc;
    USHORT own = management.Get(ProfileManagement::kScheme);
    if (own == APWRREG_NO_SCHEME) return ERROR_FILE_NOT_FOUND;
    if (!power.deleteScheme(own)) return LastErrorOr(ERROR_ACCESS_DENIED);
    management.Set(ProfileManagement::kScheme, APWRREG_NO_SCHEME);
    if (LONG rc = WriteManagement(management)) return rc;
    return scope.Commit();
}

void AddStoreUser() {
    PowerLibrary::Get().AddUser();
}

void RemoveStoreUser() {
    PowerLibrary::Get().RemoveUser();
}

}  // namespace apwrreg

using namespace apwrreg;

int CRegistry::GetSchemeID(USHORT* pusActive, USHORT* pusOwn) {
    return Result([&] { return SchemeNumbers(pusActive, pusOwn); });
}

int CRegistry::CreateAPwrScheme(USHORT* pusCreated) {
    return Result([&] { return CreateScheme(pusCreated); });
}

int OpenDll(void) {
    AddStoreUser();
    return 1;
}

int CloseDll(void) {
    RemoveStoreUser();
    return 1;
}

int ReleaseActiveAPwrScheme(USHORT* pusRelease, USHORT* pusActive, USHORT* pusOwn) {
    return Result([&] { return ReleaseScheme(pusRelease, pusActive, pusOwn); });
}

int DeleteAPwrScheme(void) {
    return Result([&] { return DeleteScheme(); });
}
