// What the hardware costs a program: the power status, the control library's battery
// query, a hardware-library call that only reads, and one that the machine writes
// back to machine.ini. They run against the process's own desktop on the benchmarks'
// fresh machine; desktopd adds a socket round trip between processes.
#include <batclass.h>
#include <benchmark/benchmark.h>
#include <fileapi.h>
#include <handleapi.h>
#include <ioapiset.h>
#include <setupapi.h>
#include <systempower.h>

#include <string>
#include <vector>

#include "machine/MachineLink.h"

namespace {

void SystemPowerStatus(benchmark::State& state) {
    SYSTEM_POWER_STATUS s;
    for (auto _ : state)
        if (!GetSystemPowerStatus(&s)) state.SkipWithError("GetSystemPowerStatus");
}
BENCHMARK(SystemPowerStatus)->Unit(benchmark::kMicrosecond);

// One battery's information and status, each with its own open and tag, after an
// enumeration: the control library's GetBatteryRemaining on a one-battery machine.
void BatteryRemaining(benchmark::State& state) {
    for (auto _ : state) {
        HDEVINFO set = SetupDiGetClassDevsA(&GUID_DEVICE_BATTERY, nullptr, HWND(), 0x12);
        std::vector<std::string> paths;
        SP_DEVICE_INTERFACE_DATA data{};
        data.cbSize = sizeof data;
        for (DWORD i = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &GUID_DEVICE_BATTERY, i, &data);
             ++i) {
            DWORD needed = 0;
            SetupDiGetDeviceInterfaceDetailA(set, &data, nullptr, 0, &needed, nullptr);
            std::vector<char> buffer(needed);
            auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_A>(buffer.data());
            detail->cbSize = 5;
            SetupDiGetDeviceInterfaceDetailA(set, &data, detail, needed, nullptr, nullptr);
            paths.push_back(buffer.data() + 4);
        }
        SetupDiDestroyDeviceInfoList(set);
        for (int pass = 0; pass < 2; ++pass) {
            for (const std::string& path : paths) {
                HANDLE battery = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, HANDLE());
                ULONG wait = 10, tag = 0;
                DWORD returned = 0;
                DeviceIoControl(battery, IOCTL_BATTERY_QUERY_TAG, &wait, 4, &tag, 4, &returned,
                                nullptr);
                if (pass == 0) {
                    BATTERY_QUERY_INFORMATION q{tag, BatteryInformation, 0};
                    BATTERY_INFORMATION info;
                    DeviceIoControl(battery, IOCTL_BATTERY_QUERY_INFORMATION, &q, sizeof q, &info,
                                    sizeof info, &returned, nullptr);
                } else {
                    BATTERY_WAIT_STATUS w{tag, 10, 0, 0, 0};
                    BATTERY_STATUS status;
                    DeviceIoControl(battery, IOCTL_BATTERY_QUERY_STATUS, &w, sizeof w, &status,
                                    sizeof status, &returned, nullptr);
                }
                CloseHandle(battery);
            }
        }
        if (paths.empty()) state.SkipWithError("no battery");
    }
}
BENCHMARK(BatteryRemaining)->Unit(benchmark::kMicrosecond);

void HardwareQuery(benchmark::State& state) {
    qw::machine::proto::HardwareCallReply reply;
    for (auto _ : state)
        if (!qw::machine::CallHardware("GetCPULevel", {}, &reply)) state.SkipWithError("call");
}
BENCHMARK(HardwareQuery)->Unit(benchmark::kMicrosecond);

// The processor level goes to machine.ini each time it changes.
void HardwareSetLevel(benchmark::State& state) {
    qw::machine::proto::HardwareCallReply reply;
    int64_t level = 7;
    for (auto _ : state) {
        if (!qw::machine::CallHardware("SetCPULevel", {level}, &reply) || reply.result == 0)
            state.SkipWithError("SetCPULevel");
        level = level == 7 ? 8 : 7;
    }
}
BENCHMARK(HardwareSetLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
