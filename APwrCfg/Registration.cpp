// The library's self-registration, which setup and the uninstaller call. The battery
// meter's hooks need no entry; the Power Options property-sheet handler registers its
// class here once it is part of the library.
#include <winerror.h>
#include <wintypes.h>

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {
    return S_OK;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
    return S_OK;
}
