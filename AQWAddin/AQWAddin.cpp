// AQWAddin.dll: the module object and the four entries of an in-process server.
#include <atlbase.h>
#include <atlcom.h>

class CAQWAddinModule : public CAtlDllModuleT<CAQWAddinModule> {};

CAQWAddinModule _AtlModule;

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE hInstance,
                                                                      DWORD dwReason, LPVOID) {
    return _AtlModule.DllMain(hInstance, dwReason);
}

STDAPI DllCanUnloadNow() {
    return _AtlModule.DllCanUnloadNow();
}

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
    return _AtlModule.DllGetClassObject(rclsid, riid, ppv);
}

STDAPI DllRegisterServer() {
    return _AtlModule.DllRegisterServer();
}

STDAPI DllUnregisterServer() {
    return _AtlModule.DllUnregisterServer();
}
