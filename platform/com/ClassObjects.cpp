// CoGetClassObject and CoCreateInstance: the machine's built-in classes first, then the
// in-process server named by HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32.
#include <libloaderapi.h>
#include <objbase.h>
#include <strings.h>
#include <winreg.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "com/Apartment.h"
#include "com/BuiltinClasses.h"
#include "com/GuidText.h"
#include "com/MachineClasses.h"
#include "com/ServerTable.h"
#include "kernel/Unsupported.h"

namespace qw::com {
namespace {

// Finds a class object for a CLSID and, through its factory, creates objects. CoGetClassObject
// asks the registered built-ins, then LoadMachineClass, and last the registry, where the threading
// model is checked against the caller's apartment before the server library is loaded. The
// built-in map is shared by all threads under its own lock. The calling thread must have entered
// an apartment first.
struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const {
        // The map needs a consistent order, not a numeric one. GUID has no padding bytes, so equal
        // GUIDs compare equal here.
        return std::memcmp(&a, &b, sizeof(GUID)) < 0;
    }
};

struct Builtins {
    std::mutex lock;
    std::map<GUID, BuiltinGetClassObject, GuidLess> classes;
};
Builtins& builtins() {
    // Creation on the first call makes the order of initialisers across files irrelevant, and the
    // object is never deleted, so lookups still work while statics are destroyed at exit.
    static Builtins* b = new Builtins;  // registrations run from static initialisers
    return *b;
}

// The default value (or `name`) of HKCR\CLSID\{clsid}\InprocServer32; false when absent.
bool ReadServerValue(const std::string& key, const char* name, std::string* value) {
    HKEY h;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    char buffer[1024];
    // One byte is held back for the null written at buffer[size], since registry text may come
    // without one. Data longer than 1023 bytes makes the query fail and reads as absent.
    DWORD size = sizeof(buffer) - 1;
    DWORD type = 0;
    LONG rc = RegQueryValueExA(h, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
    buffer[size] = 0;
    *value = buffer;
    return true;
}

bool EqualNoCase(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// Whether an object of this threading model may live in the caller's apartment. Windows
// would otherwise make it in another apartment and hand back a proxy; the stand-in has no
// marshalling, so that case is refused.
bool ModelFits(const std::string& model, std::string* why) {
    const ApartmentKind here = CurrentApartment();
    if (EqualNoCase(model, "Both")) return true;
    if (EqualNoCase(model, "Free")) {
        if (here == ApartmentKind::MultiThreaded) return true;
        *why = "a free-threaded object for a single-threaded apartment";
        return false;
    }
    if (EqualNoCase(model, "Apartment")) {
        if (here == ApartmentKind::SingleThreaded) return true;
        *why = "an apartment-threaded object for the multithreaded apartment";
        return false;
    }
    // An empty model and any unrecognised text both end here, so both are held to the main
    // single-threaded apartment.
    if (here == ApartmentKind::SingleThreaded && IsMainApartment()) return true;
    *why = "an object without a threading model outside the main apartment";
    return false;
}

HRESULT InprocClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
    const std::string key = "CLSID\\" + GuidToAnsi(clsid) + "\\InprocServer32";
    std::string path;
    if (!ReadServerValue(key, nullptr, &path)) return REGDB_E_CLASSNOTREG;
    std::string model;
    // The result can be ignored: a missing ThreadingModel leaves the text empty, which ModelFits
    // handles as its last case.
    ReadServerValue(key, "ThreadingModel", &model);
    std::string why;
    if (!ModelFits(model, &why)) {
        UnsupportedError("CoGetClassObject: " + why + " (no marshalling)");
        return E_NOINTERFACE;
    }
    HRESULT error = S_OK;
    HMODULE module = servers::Load(path, &error);
    if (module == nullptr) return error;
    auto get = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(module, "DllGetClassObject"));
    if (get == nullptr) return CO_E_ERRORINDLL;
    return get(clsid, riid, ppv);
}

}  // namespace

void RegisterBuiltinClass(const CLSID& clsid, BuiltinGetClassObject getClassObject) {
    Builtins& b = builtins();
    std::lock_guard guard(b.lock);
    b.classes[clsid] = getClassObject;
}

BuiltinGetClassObject FindBuiltinClass(const CLSID& clsid) {
    Builtins& b = builtins();
    std::lock_guard guard(b.lock);
    auto it = b.classes.find(clsid);
    // The function pointer is copied out under the lock and called after it is released, so a
    // class's entry function may itself register or look up classes.
    return it == b.classes.end() ? nullptr : it->second;
}

}  // namespace qw::com

using namespace qw::com;

STDAPI CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, REFIID riid,
                        LPVOID* ppv) {
    if (ppv == nullptr) return E_INVALIDARG;
    *ppv = nullptr;
    if (pvReserved != nullptr) return E_INVALIDARG;
    if (CurrentApartment() == ApartmentKind::None) return CO_E_NOTINITIALIZED;
    if (dwClsContext & (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER)) {
        BuiltinGetClassObject get = FindBuiltinClass(rclsid);
        // Loading runs the library's initialisers, which register the class, so later requests are
        // answered by FindBuiltinClass alone.
        if (get == nullptr) get = LoadMachineClass(rclsid);
        if (get != nullptr) return get(riid, ppv);
    }
    // A request for CLSCTX_LOCAL_SERVER alone can be met by a built-in or machine class above, but
    // never by the registry's in-process server.
    if (dwClsContext & CLSCTX_INPROC_SERVER) return InprocClassObject(rclsid, riid, ppv);
    // Only in-process servers are registered on this machine: a class asked for in another
    // context is not registered for it.
    return REGDB_E_CLASSNOTREG;
}

STDAPI CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                        LPVOID* ppv) {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory,
                                  reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    hr = factory->CreateInstance(pUnkOuter, riid, ppv);
    // The factory is needed only for this one call, so its reference is dropped whether creation
    // worked or not, and the creation result is returned unchanged.
    factory->Release();
    return hr;
}
