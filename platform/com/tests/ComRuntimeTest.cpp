// The component runtime over the real registry: apartments, creation from
// HKEY_CLASSES_ROOT, self-registration from a script resource, counting and unloading.
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <oleauto.h>
#include <winreg.h>

#include <string>
#include <thread>

#include "com/BuiltinClasses.h"
#include "com/Registrar.h"
#include "server/CounterServer.h"
#include "testsupport/TestMachine.h"

namespace {

constexpr const char* kServer = "QwCounterServer.dll";
constexpr const char* kServerKey = "CLSID\\{5B0C6C9E-1B7A-4E2F-9D51-7A3C2E8F4B10}\\InprocServer32";

HRESULT CallServer(const char* entry) {
    HMODULE m = LoadLibraryA(kServer);
    if (m == nullptr) return E_FAIL;
    auto f = reinterpret_cast<HRESULT (*)()>(GetProcAddress(m, entry));
    HRESULT hr = f ? f() : E_FAIL;
    FreeLibrary(m);
    return hr;
}

std::string ReadString(HKEY root, const std::string& key, const char* name) {
    HKEY h;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "<no key>";
    char buffer[512] = {};
    DWORD size = sizeof(buffer) - 1;
    LONG rc = RegQueryValueExA(h, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(h);
    return rc == ERROR_SUCCESS ? std::string(buffer) : "<no value>";
}

void SetString(const std::string& key, const char* name, const std::string& value) {
    HKEY h;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &h, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   DWORD(value.size() + 1));
    RegCloseKey(h);
}

LONG LiveObjects() {
    HMODULE m = GetModuleHandleA(kServer);
    if (m == nullptr) return -1;
    auto f = reinterpret_cast<LONG (*)()>(GetProcAddress(m, "QwLiveObjects"));
    return f ? f() : -1;
}

class ComRuntime : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CallServer("DllRegisterServer"), S_OK); }
    qw::test::TestMachine machine_;
};

TEST_F(ComRuntime, RegistrationWritesTheScriptWithTheModulePath) {
    std::string path = ReadString(HKEY_CLASSES_ROOT, kServerKey, nullptr);
    EXPECT_NE(path.find("\\QwCounterServer.dll"), std::string::npos) << path;
    EXPECT_EQ(path.substr(1, 2), ":\\") << path;
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, kServerKey, "ThreadingModel"), "Apartment");
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, "QwTest.Counter\\CurVer", nullptr), "QwTest.Counter.1");

    ASSERT_EQ(CallServer("DllUnregisterServer"), S_OK);
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, kServerKey, nullptr), "<no key>");
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, "QwTest.Counter", nullptr), "<no key>");
    // NoRemove: the CLSID key itself stays.
    HKEY h;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &h), ERROR_SUCCESS);
    RegCloseKey(h);
}

TEST_F(ComRuntime, CreatedByProgIdCountedReleasedAndUnloaded) {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(u"QwTest.Counter", &clsid), S_OK);  // through CurVer
    EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_QwCounter));

    ICounter* a = nullptr;
    ICounter* b = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ICounter,
                               reinterpret_cast<void**>(&a)),
              S_OK);
    ASSERT_EQ(
        CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_ICounter, reinterpret_cast<void**>(&b)),
        S_OK);
    LONG v = 0;
    a->Next(&v);
    a->Next(&v);
    EXPECT_EQ(v, 2);
    b->Next(&v);
    EXPECT_EQ(v, 1);              // each object its own state
    EXPECT_EQ(LiveObjects(), 2);  // the factories are gone already

    EXPECT_EQ(a->Release(), 0u);
    CoFreeUnusedLibraries();  // b still lives: the server stays
    EXPECT_EQ(LiveObjects(), 1);
    EXPECT_EQ(b->Release(), 0u);
    EXPECT_EQ(LiveObjects(), 0);
    CoFreeUnusedLibraries();
    EXPECT_EQ(GetModuleHandleA(kServer), nullptr);
    CoUninitialize();
}

TEST_F(ComRuntime, TheLastApartmentClosingUnloadsTheServers) {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    IUnknown* u = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_QwCounter, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&u)),
              S_OK);
    EXPECT_EQ(u->Release(), 0u);
    CoUninitialize();
    EXPECT_NE(GetModuleHandleA(kServer), nullptr);  // one entry is still open
    CoUninitialize();
    EXPECT_EQ(GetModuleHandleA(kServer), nullptr);
}

TEST_F(ComRuntime, ApartmentsAreKeptPerThread) {
    IUnknown* u = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_QwCounter, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&u)),
              CO_E_NOTINITIALIZED);
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), RPC_E_CHANGED_MODE);
    HRESULT other = E_FAIL;
    std::thread([&] {
        other = CoInitialize(nullptr);
        CoUninitialize();
    }).join();
    EXPECT_EQ(other, S_OK);
    CoUninitialize();
}

struct ModelCase {
    const char* model;  // null: no ThreadingModel value
    DWORD coinit;
    bool secondThread;
    HRESULT expected;
};

class ThreadingModels : public ComRuntime, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(ThreadingModels, AnObjectIsMadeOnlyInAnApartmentItMayLiveIn) {
    const ModelCase& c = GetParam();
    if (c.model) {
        SetString(kServerKey, "ThreadingModel", c.model);
    } else {
        HKEY h;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, kServerKey, 0, KEY_ALL_ACCESS, &h),
                  ERROR_SUCCESS);
        RegDeleteValueA(h, "ThreadingModel");
        RegCloseKey(h);
    }
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);  // the main apartment
    HRESULT hr = E_UNEXPECTED;
    auto attempt = [&] {
        CoInitializeEx(nullptr, c.coinit);
        IUnknown* u = nullptr;
        hr = CoCreateInstance(CLSID_QwCounter, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                              reinterpret_cast<void**>(&u));
        if (u) u->Release();
        CoUninitialize();
    };
    if (c.secondThread)
        std::thread(attempt).join();
    else
        attempt();
    EXPECT_EQ(hr, c.expected);
    // A refusal of the stand-in's own is never silent.
    EXPECT_EQ(
        machine_.ReadFile("platform.log").find("unsupported CoGetClassObject") != std::string::npos,
        c.expected == E_NOINTERFACE);
    CoUninitialize();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ThreadingModels,
    ::testing::Values(ModelCase{"Apartment", COINIT_APARTMENTTHREADED, true, S_OK},
                      ModelCase{"Apartment", COINIT_MULTITHREADED, true, E_NOINTERFACE},
                      ModelCase{"Free", COINIT_MULTITHREADED, true, S_OK},
                      ModelCase{"Free", COINIT_APARTMENTTHREADED, true, E_NOINTERFACE},
                      ModelCase{"Both", COINIT_MULTITHREADED, true, S_OK},
                      ModelCase{"both", COINIT_APARTMENTTHREADED, true, S_OK},
                      ModelCase{nullptr, COINIT_APARTMENTTHREADED, false, S_OK},
                      ModelCase{nullptr, COINIT_APARTMENTTHREADED, true, E_NOINTERFACE}));

TEST_F(ComRuntime, FailuresAreTheRuntimesCodes) {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IUnknown* u = reinterpret_cast<IUnknown*>(1);
    const CLSID unknown = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    EXPECT_EQ(
        CoCreateInstance(unknown, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&u)),
        REGDB_E_CLASSNOTREG);
    EXPECT_EQ(u, nullptr);
    EXPECT_EQ(CoCreateInstance(CLSID_QwCounter, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&u)),
              REGDB_E_CLASSNOTREG);
    IDispatch* d = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_QwCounter, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&d)),
              E_NOINTERFACE);
    EXPECT_EQ(CLSIDFromProgID(u"QwTest.Nothing", nullptr), E_INVALIDARG);
    CLSID c;
    EXPECT_EQ(CLSIDFromProgID(u"QwTest.Nothing", &c), CO_E_CLASSSTRING);

    SetString(kServerKey, nullptr, "C:\\Program Files\\Nowhere\\Gone.dll");
    EXPECT_EQ(CoCreateInstance(CLSID_QwCounter, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&u)),
              CO_E_DLLNOTFOUND);
    CoUninitialize();
}

ULONG gBuiltinRefs = 0;
struct BuiltinFactory final : IClassFactory {
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!IsEqualIID(riid, IID_IClassFactory) && !IsEqualIID(riid, IID_IUnknown))
            return E_NOINTERFACE;
        *ppv = this;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++gBuiltinRefs; }
    STDMETHODIMP_(ULONG) Release() override { return --gBuiltinRefs; }
    STDMETHODIMP CreateInstance(IUnknown*, REFIID riid, void** ppv) override {
        return QueryInterface(riid, ppv);
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
} gBuiltin;

const CLSID kBuiltinClass = {0x0BADF00D, 7, 7, {7, 7, 7, 7, 7, 7, 7, 7}};
const qw::com::BuiltinClassRegistration kBuiltinRegistration{
    kBuiltinClass, [](REFIID riid, void** ppv) { return gBuiltin.QueryInterface(riid, ppv); }};

TEST_F(ComRuntime, ABuiltInClassNeedsNoRegistryEntry) {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IClassFactory* f = nullptr;
    ASSERT_EQ(CoCreateInstance(kBuiltinClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IClassFactory,
                               reinterpret_cast<void**>(&f)),
              S_OK);
    EXPECT_EQ(f, &gBuiltin);
    f->Release();
    EXPECT_EQ(gBuiltinRefs, 0u);
    CoUninitialize();
}

TEST(ComTypes, GuidTexts) {
    OLECHAR text[39];
    EXPECT_EQ(StringFromGUID2(CLSID_QwCounter, text, 39), 39);
    EXPECT_EQ(std::u16string(text), u"{5B0C6C9E-1B7A-4E2F-9D51-7A3C2E8F4B10}");
    EXPECT_EQ(StringFromGUID2(CLSID_QwCounter, text, 38), 0);
    CLSID back;
    ASSERT_EQ(CLSIDFromString(u"{5b0c6c9e-1b7a-4e2f-9d51-7a3c2e8f4b10}", &back), S_OK);
    EXPECT_TRUE(IsEqualCLSID(back, CLSID_QwCounter));
    for (const char16_t* bad :
         {u"5B0C6C9E-1B7A-4E2F-9D51-7A3C2E8F4B10", u"{5B0C6C9E-1B7A-4E2F-9D51-7A3C2E8F4B1G}",
          u"{5B0C6C9E_1B7A-4E2F-9D51-7A3C2E8F4B10}", u""})
        EXPECT_EQ(IIDFromString(bad, &back), E_INVALIDARG) << std::string(bad, bad + 2);
    LPOLESTR owned = nullptr;
    ASSERT_EQ(StringFromCLSID(IID_IDispatch, &owned), S_OK);
    EXPECT_EQ(std::u16string(owned), u"{00020400-0000-0000-C000-000000000046}");
    CoTaskMemFree(owned);
}

TEST(ComTypes, StringsAndVariants) {
    BSTR s = SysAllocStringLen(u"ab\0cd", 5);
    EXPECT_EQ(SysStringLen(s), 5u);
    EXPECT_EQ(SysStringByteLen(s), 10u);
    EXPECT_EQ(s[5], 0);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);

    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(v.vt, VT_EMPTY);
    v.vt = VT_BSTR;
    v.bstrVal = s;  // owned by the variant now
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &v), S_OK);
    EXPECT_NE(copy.bstrVal, s);
    EXPECT_EQ(SysStringLen(copy.bstrVal), 5u);
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_EQ(VariantClear(&copy), S_OK);

    v.vt = VT_UNKNOWN;
    v.punkVal = &gBuiltin;
    gBuiltin.AddRef();
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(gBuiltinRefs, 0u);  // the variant's reference released

    void* p = CoTaskMemAlloc(24);
    IMalloc* m = nullptr;
    ASSERT_EQ(CoGetMalloc(1, &m), S_OK);
    EXPECT_EQ(m->GetSize(p), 24u);
    m->Free(p);
}

TEST(Registrar, AScriptThatDoesNotParseWritesNothing) {
    qw::test::TestMachine machine;
    EXPECT_EQ(
        qw::com::RunRegistrarScript("HKCR { QwTest.Broken = s 'x' { val A = s 'y' ", {}, true),
        DISP_E_EXCEPTION);
    EXPECT_EQ(qw::com::RunRegistrarScript("HKCR { QwTest.Bad = s '%UNKNOWN%' }", {}, true),
              DISP_E_EXCEPTION);
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, "QwTest.Broken", nullptr), "<no key>");
    ASSERT_EQ(
        qw::com::RunRegistrarScript("HKCR { QwTest.Fine = s 'it''s %WHO%' { val N = d '17' Sub } }",
                                    {{"WHO", "Ёлка"}}, true),
        S_OK);
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, "QwTest.Fine", nullptr), "it's \xA8\xEB\xEA\xE0");
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, "QwTest.Fine\\Sub", nullptr), "<no value>");
}

}  // namespace

namespace {

TEST(ComModules, TheRuntimeIsLoadableByItsWindowsNames) {
    HMODULE ole32 = LoadLibraryA("ole32.dll");
    ASSERT_TRUE(ole32);
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(ole32, "CoCreateInstance")),
              reinterpret_cast<void*>(&CoCreateInstance));
    HMODULE oleaut32 = LoadLibraryA("OLEAUT32");
    ASSERT_TRUE(oleaut32);
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(oleaut32, MAKEINTRESOURCEA(2))),
              reinterpret_cast<void*>(&SysAllocString));
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(oleaut32, "VariantClear")),
              reinterpret_cast<void*>(&VariantClear));
    FreeLibrary(oleaut32);
    FreeLibrary(ole32);
}

}  // namespace
