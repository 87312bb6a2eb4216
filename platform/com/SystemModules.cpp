// "ole32.dll" and "oleaut32.dll" as system modules, loadable by name.
#include <oleauto.h>

#include "kernel/ModuleTable.h"

namespace {

const qw::modules::SystemModuleRegistration kOle32{
    "ole32.dll",
    {QW_SYSTEM_EXPORT(CoInitialize, 0), QW_SYSTEM_EXPORT(CoInitializeEx, 0),
     QW_SYSTEM_EXPORT(CoUninitialize, 0), QW_SYSTEM_EXPORT(CoGetClassObject, 0),
     QW_SYSTEM_EXPORT(CoCreateInstance, 0), QW_SYSTEM_EXPORT(CoFreeUnusedLibraries, 0),
     QW_SYSTEM_EXPORT(CoTaskMemAlloc, 0), QW_SYSTEM_EXPORT(CoTaskMemRealloc, 0),
     QW_SYSTEM_EXPORT(CoTaskMemFree, 0), QW_SYSTEM_EXPORT(CoGetMalloc, 0),
     QW_SYSTEM_EXPORT(StringFromGUID2, 0), QW_SYSTEM_EXPORT(StringFromCLSID, 0),
     QW_SYSTEM_EXPORT(StringFromIID, 0), QW_SYSTEM_EXPORT(CLSIDFromString, 0),
     QW_SYSTEM_EXPORT(IIDFromString, 0), QW_SYSTEM_EXPORT(CLSIDFromProgID, 0),
     QW_SYSTEM_EXPORT(ProgIDFromCLSID, 0)}};

// The ordinals are those oleaut32.dll has always had.
const qw::modules::SystemModuleRegistration kOleAut32{
    "oleaut32.dll",
    {QW_SYSTEM_EXPORT(SysAllocString, 2), QW_SYSTEM_EXPORT(SysReAllocString, 3),
     QW_SYSTEM_EXPORT(SysAllocStringLen, 4), QW_SYSTEM_EXPORT(SysFreeString, 6),
     QW_SYSTEM_EXPORT(SysStringLen, 7), QW_SYSTEM_EXPORT(VariantInit, 8),
     QW_SYSTEM_EXPORT(VariantClear, 9), QW_SYSTEM_EXPORT(VariantCopy, 10),
     QW_SYSTEM_EXPORT(SysStringByteLen, 149)}};

}  // namespace
