// The registrar: runs a module's registration script (its "REGISTRY" resource) against
// the registry, as ATL's registrar does.
//
//     HKCR
//     {
//         NoRemove CLSID
//         {
//             ForceRemove {9AF1507C-...} = s 'VPMCtrl Class'
//             {
//                 InprocServer32 = s '%MODULE%'
//                 {
//                     val ThreadingModel = s 'Apartment'
//                 }
//             }
//         }
//     }
//
// Roots HKCR, HKLM, HKCU (and their long names). A key is a bare word or a 'quoted' name,
// with an optional default value `= s 'text'` and a body of keys and `val NAME = s 'text'`
// or `val NAME = d 'number'`. Registering creates every key and writes every value;
// ForceRemove first deletes the key with all below it; Delete deletes the key. Unregistering
// deletes each key with all below it, except a NoRemove key, whose body is unregistered
// instead. '' in a quoted text is one quote; %NAME% is replaced from the replacements.
#pragma once

#include <wintypes.h>

#include <map>
#include <string>

namespace qw::com {

// S_OK, DISP_E_EXCEPTION for a script that does not parse (nothing written), or
// SELFREG_E_CLASS when a registry call failed.
HRESULT RunRegistrarScript(const std::string& script,
                           const std::map<std::string, std::string>& replacements, bool doRegister);

}  // namespace qw::com
