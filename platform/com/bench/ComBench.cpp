// The component runtime's costs: making an object of an in-process server from the
// registry, resolving a ProgID, and the strings a method hands back.
#include <benchmark/benchmark.h>
#include <libloaderapi.h>
#include <oleauto.h>

#include <stdexcept>

#include "server/CounterServer.h"

namespace {

struct Apartment {
    Apartment() {
        CoInitialize(nullptr);
        HMODULE m = LoadLibraryA("QwCounterServer.dll");
        auto reg = reinterpret_cast<HRESULT (*)()>(GetProcAddress(m, "DllRegisterServer"));
        if (reg == nullptr || FAILED(reg())) throw std::runtime_error("no test server");
        FreeLibrary(m);
    }
    ~Apartment() { CoUninitialize(); }
};

// Each object from the registry: the class's key and threading model read, the server's
// factory asked (the server stays loaded).
void BM_CreateAndRelease(benchmark::State& state) {
    Apartment apartment;
    for (auto _ : state) {
        IUnknown* u = nullptr;
        if (FAILED(CoCreateInstance(CLSID_QwCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ICounter,
                                    reinterpret_cast<void**>(&u))))
            state.SkipWithError("CoCreateInstance failed");
        if (u) u->Release();
    }
}
BENCHMARK(BM_CreateAndRelease);

void BM_CLSIDFromProgIDWithCurVer(benchmark::State& state) {
    Apartment apartment;
    for (auto _ : state) {
        CLSID clsid;
        benchmark::DoNotOptimize(CLSIDFromProgID(u"QwTest.Counter", &clsid));
    }
}
BENCHMARK(BM_CLSIDFromProgIDWithCurVer);

void BM_SysAllocStringAndFree(benchmark::State& state) {
    for (auto _ : state) {
        BSTR s = SysAllocString(u"Долгая работа от батареи");
        benchmark::DoNotOptimize(s);
        SysFreeString(s);
    }
}
BENCHMARK(BM_SysAllocStringAndFree);

}  // namespace
