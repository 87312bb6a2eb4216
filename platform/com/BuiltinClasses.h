// Classes the machine provides itself, creatable without a server library or a registry
// entry (the task scheduler). A higher layer registers its class from a static initialiser:
//
//     static const qw::com::BuiltinClassRegistration scheduler{CLSID_CTaskScheduler,
//         &GetSchedulerClassObject};
//
// CoGetClassObject and CoCreateInstance look here first, for any CLSCTX that includes
// CLSCTX_INPROC_SERVER or CLSCTX_LOCAL_SERVER; the class is served in the caller's apartment.
#pragma once

#include <objbase.h>

namespace qw::com {

// Returns the class object's interface `riid` in `ppv` (AddRef'd), as DllGetClassObject does.
using BuiltinGetClassObject = HRESULT (*)(REFIID riid, void** ppv);

// Registering a CLSID twice replaces the earlier entry. Safe from static initialisers.
void RegisterBuiltinClass(const CLSID& clsid, BuiltinGetClassObject getClassObject);

struct BuiltinClassRegistration {
    BuiltinClassRegistration(const CLSID& clsid, BuiltinGetClassObject getClassObject) {
        RegisterBuiltinClass(clsid, getClassObject);
    }
};

// The entry for `clsid`, or null.
BuiltinGetClassObject FindBuiltinClass(const CLSID& clsid);

}  // namespace qw::com
