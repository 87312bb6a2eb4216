// Cost of the text calls the product makes most: comparing profile names and
// converting them between the ANSI code page and UTF-16.
#include <benchmark/benchmark.h>
#include <lstring.h>
#include <stringapiset.h>

#include <string>

#include "kernel/CodePage.h"
#include "testsupport/TestMachine.h"

namespace {

const std::string& NameA() {
    static const std::string s = qw::codepage::Utf8ToAnsi("Экономия батареи (ночь)");
    return s;
}
const std::string& NameB() {
    static const std::string s = qw::codepage::Utf8ToAnsi("Экономия батареи (день)");
    return s;
}

void LstrcmpRussian(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(lstrcmpA(NameA().c_str(), NameB().c_str()));
}
BENCHMARK(LstrcmpRussian);

void LstrcmpiAscii(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(lstrcmpiA("Maximum Performance", "maximum battery life"));
}
BENCHMARK(LstrcmpiAscii);

void AnsiToWide(benchmark::State& state) {
    WCHAR out[64];
    for (auto _ : state)
        benchmark::DoNotOptimize(MultiByteToWideChar(CP_ACP, 0, NameA().c_str(), -1, out, 64));
}
BENCHMARK(AnsiToWide);

void WideToAnsi(benchmark::State& state) {
    const std::u16string wide = qw::codepage::AnsiToWide(NameA());
    char out[64];
    for (auto _ : state)
        benchmark::DoNotOptimize(
            WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, out, 64, nullptr, nullptr));
}
BENCHMARK(WideToAnsi);

void Utf8ToWide(benchmark::State& state) {
    WCHAR out[64];
    for (auto _ : state)
        benchmark::DoNotOptimize(
            MultiByteToWideChar(CP_UTF8, 0, "Экономия батареи (ночь)", -1, out, 64));
}
BENCHMARK(Utf8ToWide);

}  // namespace
