// The battery devices as the control library reaches them: the device installer's
// enumeration of the battery interface, CreateFileA on each path, and the battery
// class's control codes with the byte counts Windows returns.
#include <batclass.h>
#include <errhandlingapi.h>
#include <fileapi.h>
#include <gtest/gtest.h>
#include <handleapi.h>
#include <ioapiset.h>
#include <ntddvdeo.h>
#include <setupapi.h>
#include <winerror.h>

#include <cstring>
#include <string>
#include <vector>

#include "HardwareTesting.h"

namespace qw::test {
namespace {

const char* kPath1 = "\\\\?\\acpi#pnp0c0a#1#{72631e54-78a4-11d0-bcf7-00aa00b7b32a}";
const char* kPath2 = "\\\\?\\acpi#pnp0c0a#2#{72631e54-78a4-11d0-bcf7-00aa00b7b32a}";

// The battery interfaces' paths, enumerated as the control library does; false when
// the enumeration did not end with ERROR_NO_MORE_ITEMS.
bool BatteryPaths(std::vector<std::string>* paths) {
    HDEVINFO set = SetupDiGetClassDevsA(&GUID_DEVICE_BATTERY, nullptr, HWND(),
                                        DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE) return false;
    DWORD index = 0;
    for (;; ++index) {
        SP_DEVICE_INTERFACE_DATA data{};
        data.cbSize = sizeof data;
        if (!SetupDiEnumDeviceInterfaces(set, nullptr, &GUID_DEVICE_BATTERY, index, &data)) break;
        DWORD needed = 0;
        if (SetupDiGetDeviceInterfaceDetailA(set, &data, nullptr, 0, &needed, nullptr) ||
            GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            continue;
        std::vector<char> buffer(needed);
        auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_A>(buffer.data());
        detail->cbSize = 5;
        if (SetupDiGetDeviceInterfaceDetailA(set, &data, detail, needed, nullptr, nullptr))
            paths->push_back(buffer.data() + 4);
    }
    bool ended = GetLastError() == ERROR_NO_MORE_ITEMS;
    SetupDiDestroyDeviceInfoList(set);
    return ended;
}

HANDLE OpenBattery(const char* path, DWORD access = GENERIC_READ) {
    return CreateFileA(path, access, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, HANDLE());
}

ULONG Tag(HANDLE battery) {
    ULONG wait = 10, tag = 0;
    DWORD returned = 0;
    EXPECT_TRUE(DeviceIoControl(battery, IOCTL_BATTERY_QUERY_TAG, &wait, sizeof wait, &tag,
                                sizeof tag, &returned, nullptr));
    return tag;
}

TEST(BatteryDevices, TwoBatteriesAreEnumeratedWithTheCapacitiesTheMachineHolds) {
    TestMachine tm;
    Rewire(tm, SecondBattery("36000", "9000"));
    std::vector<std::string> paths;
    ASSERT_TRUE(BatteryPaths(&paths));
    ASSERT_EQ(paths, (std::vector<std::string>{kPath1, kPath2}));

    ULONG full[2] = {}, remaining[2] = {}, voltage[2] = {};
    for (int i = 0; i < 2; ++i) {
        HANDLE battery = OpenBattery(paths[i].c_str());
        ASSERT_NE(battery, INVALID_HANDLE_VALUE) << GetLastError();
        BATTERY_QUERY_INFORMATION query{Tag(battery), BatteryInformation, 0};
        BATTERY_INFORMATION info{};
        DWORD returned = 0;
        ASSERT_TRUE(DeviceIoControl(battery, IOCTL_BATTERY_QUERY_INFORMATION, &query, sizeof query,
                                    &info, sizeof info, &returned, nullptr));
        EXPECT_EQ(returned, 36u);
        full[i] = info.FullChargedCapacity;
        BATTERY_WAIT_STATUS wait{query.BatteryTag, 10, 0, 0, 0};
        BATTERY_STATUS status{};
        ASSERT_TRUE(DeviceIoControl(battery, IOCTL_BATTERY_QUERY_STATUS, &wait, sizeof wait,
                                    &status, sizeof status, &returned, nullptr));
        EXPECT_EQ(returned, 16u);
        remaining[i] = status.Capacity;
        voltage[i] = status.Voltage;
        EXPECT_TRUE(CloseHandle(battery));
    }
    EXPECT_EQ(full[0], 48000u);
    EXPECT_EQ(full[1], 36000u);
    EXPECT_EQ(remaining[0], 37440u);
    EXPECT_EQ(remaining[1], 9000u);
    EXPECT_EQ(voltage[1], 10800u);
}

TEST(BatteryDevices, AMachineWithoutBatteryEndsTheEnumerationAtOnce) {
    TestMachine tm;
    Rewire(tm, {Remove("battery1")});
    std::vector<std::string> paths;
    EXPECT_TRUE(BatteryPaths(&paths));
    EXPECT_TRUE(paths.empty());
}

TEST(BatteryDevices, EnumerationCallsSucceedAndFailAsSetupApiDoes) {
    TestMachine tm;
    SetLastError(kSentinel);
    HDEVINFO set = SetupDiGetClassDevsA(&GUID_DEVICE_BATTERY, nullptr, HWND(), 0x12);
    ASSERT_NE(set, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(NO_ERROR)) << "setupapi sets the last error on success too";

    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof data;
    ASSERT_TRUE(SetupDiEnumDeviceInterfaces(set, nullptr, &GUID_DEVICE_BATTERY, 0, &data));
    EXPECT_TRUE(IsEqualGUID(data.InterfaceClassGuid, GUID_DEVICE_BATTERY));
    EXPECT_EQ(data.Flags, DWORD(SPINT_ACTIVE));

    DWORD needed = 0;
    SetLastError(kSentinel);
    EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailA(set, &data, nullptr, 0, &needed, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(needed, 4 + std::strlen(kPath1) + 1);

    std::vector<char> buffer(needed + 8, 'x');
    auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_A>(buffer.data());
    struct DetailCase {
        const char* name;
        DWORD cbSize;
        DWORD size;
        bool withBuffer;
        DWORD error;
    } cases[] = {
        {"the 64-bit size field", 8, needed, true, ERROR_INVALID_USER_BUFFER},
        {"a buffer one short", 5, needed - 1, true, ERROR_INSUFFICIENT_BUFFER},
        {"a size without buffer", 5, needed, false, ERROR_INVALID_USER_BUFFER},
        {"the right buffer", 5, needed, true, NO_ERROR},
    };
    for (const DetailCase& c : cases) {
        SCOPED_TRACE(c.name);
        detail->cbSize = c.cbSize;
        SetLastError(kSentinel);
        BOOL ok = SetupDiGetDeviceInterfaceDetailA(set, &data, c.withBuffer ? detail : nullptr,
                                                   c.size, nullptr, nullptr);
        EXPECT_EQ(ok, c.error == NO_ERROR);
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_STREQ(detail->DevicePath, kPath1);

    SP_DEVICE_INTERFACE_DATA wrongSize = data;
    wrongSize.cbSize = 32;
    SetLastError(kSentinel);
    EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &GUID_DEVICE_BATTERY, 0, &wrongSize));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_USER_BUFFER));
    SP_DEVICE_INTERFACE_DATA made_up = data;
    made_up.Reserved = 77;
    EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailA(set, &made_up, nullptr, 0, &needed, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    GUID other = GUID_DEVICE_BATTERY;
    other.Data1 ^= 1;
    EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &other, 0, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_ITEMS));

    EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
    SetLastError(kSentinel);
    EXPECT_FALSE(SetupDiDestroyDeviceInfoList(set));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &GUID_DEVICE_BATTERY, 0, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));

    SetLastError(kSentinel);
    EXPECT_EQ(SetupDiGetClassDevsA(nullptr, nullptr, HWND(), DIGCF_PRESENT), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // Another class is a set without members.
    HDEVINFO empty = SetupDiGetClassDevsA(&other, nullptr, HWND(), 0x12);
    ASSERT_NE(empty, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(SetupDiEnumDeviceInterfaces(empty, nullptr, &GUID_DEVICE_BATTERY, 0, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_ITEMS));
    SetupDiDestroyDeviceInfoList(empty);
}

TEST(BatteryDevices, StatusFollowsThePowerSource) {
    TestMachine tm;
    struct Case {
        std::vector<SettingChange> machine;
        ULONG powerState;
    } cases[] = {
        {{}, BATTERY_POWER_ON_LINE},
        {{Set("battery1.rate", "20000")}, BATTERY_POWER_ON_LINE | BATTERY_CHARGING},
        {{Set("power.ac", "battery"), Set("battery1.rate", "-9000")}, BATTERY_DISCHARGING},
        {{Set("battery1.remaining", "1000")}, BATTERY_DISCHARGING | BATTERY_CRITICAL},
    };
    HANDLE battery = OpenBattery(kPath1);
    ASSERT_NE(battery, INVALID_HANDLE_VALUE);
    for (const Case& c : cases) {
        Rewire(tm, c.machine);
        BATTERY_WAIT_STATUS wait{Tag(battery), 0, 0, 0, 0};
        BATTERY_STATUS status{};
        DWORD returned = 0;
        SetLastError(kSentinel);
        ASSERT_TRUE(DeviceIoControl(battery, IOCTL_BATTERY_QUERY_STATUS, &wait, sizeof wait,
                                    &status, sizeof status, &returned, nullptr));
        EXPECT_EQ(GetLastError(), kSentinel);
        EXPECT_EQ(status.PowerState, c.powerState);
    }
    CloseHandle(battery);
}

TEST(BatteryDevices, AStatusQueryWaitsForAChangeUntilItsTimeIsUp) {
    TestMachine tm;
    HANDLE battery = OpenBattery(kPath1);
    // Nothing differs from what the caller knows: the answer comes after the time-out.
    BATTERY_WAIT_STATUS wait{Tag(battery), 30, BATTERY_POWER_ON_LINE, 0, 0xFFFFFFFF};
    BATTERY_STATUS status{};
    DWORD returned = 0;
    ASSERT_TRUE(DeviceIoControl(battery, IOCTL_BATTERY_QUERY_STATUS, &wait, sizeof wait, &status,
                                sizeof status, &returned, nullptr));
    EXPECT_EQ(returned, 16u);
    EXPECT_EQ(status.Capacity, 37440u);
    CloseHandle(battery);
}

struct ControlCase {
    const char* name;
    DWORD code;
    std::vector<BYTE> in;
    DWORD outSize;
    DWORD error;
};

TEST(BatteryDevices, ShortBuffersStaleTagsAndForeignCodesFailWithNothingReturned) {
    TestMachine tm;
    HANDLE battery = OpenBattery(kPath1);
    ASSERT_NE(battery, INVALID_HANDLE_VALUE);
    ULONG tag = Tag(battery);
    auto bytes = [](const auto& record) {
        const BYTE* p = reinterpret_cast<const BYTE*>(&record);
        return std::vector<BYTE>(p, p + sizeof record);
    };
    ULONG wait = 10;
    BATTERY_QUERY_INFORMATION info{tag, BatteryInformation, 0};
    BATTERY_QUERY_INFORMATION staleInfo{tag + 1, BatteryInformation, 0};
    BATTERY_QUERY_INFORMATION nameLevel{tag, BatteryDeviceName, 0};
    BATTERY_QUERY_INFORMATION noLevel{tag, BATTERY_QUERY_INFORMATION_LEVEL(99), 0};
    BATTERY_WAIT_STATUS status{tag, 10, 0, 0, 0};
    BATTERY_WAIT_STATUS staleStatus{tag + 1, 10, 0, 0, 0};
    const ControlCase cases[] = {
        {"tag into 2 bytes", IOCTL_BATTERY_QUERY_TAG, bytes(wait), 2, ERROR_INSUFFICIENT_BUFFER},
        {"tag without its wait", IOCTL_BATTERY_QUERY_TAG, {}, 4, ERROR_INVALID_PARAMETER},
        {"information into 35 bytes", IOCTL_BATTERY_QUERY_INFORMATION, bytes(info), 35,
         ERROR_INSUFFICIENT_BUFFER},
        {"information of a stale tag", IOCTL_BATTERY_QUERY_INFORMATION, bytes(staleInfo), 36,
         ERROR_FILE_NOT_FOUND},
        {"a level the battery does not keep", IOCTL_BATTERY_QUERY_INFORMATION, bytes(nameLevel), 64,
         ERROR_INVALID_FUNCTION},
        {"a level that is none", IOCTL_BATTERY_QUERY_INFORMATION, bytes(noLevel), 64,
         ERROR_INVALID_PARAMETER},
        {"information without its query",
         IOCTL_BATTERY_QUERY_INFORMATION,
         {1, 2, 3, 4},
         36,
         ERROR_INVALID_PARAMETER},
        {"status into 15 bytes", IOCTL_BATTERY_QUERY_STATUS, bytes(status), 15,
         ERROR_INSUFFICIENT_BUFFER},
        {"status of a stale tag", IOCTL_BATTERY_QUERY_STATUS, bytes(staleStatus), 16,
         ERROR_FILE_NOT_FOUND},
        {"a display's code", IOCTL_VIDEO_QUERY_DISPLAY_BRIGHTNESS, {}, 3, ERROR_INVALID_FUNCTION},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> in = c.in, out(c.outSize + 1, 0xcc);
        DWORD returned = 12345;
        SetLastError(kSentinel);
        EXPECT_FALSE(DeviceIoControl(battery, c.code, in.empty() ? nullptr : in.data(),
                                     static_cast<DWORD>(in.size()), out.data(), c.outSize,
                                     &returned, nullptr));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(returned, 0u);
    }
    CloseHandle(battery);
}

TEST(DeviceIoControl, TheHandleAndTheCallersBuffersAreCheckedFirst) {
    TestMachine tm;
    ULONG wait = 0, tag = 0;
    DWORD returned = 0;
    HANDLE battery = OpenBattery(kPath1);
    ASSERT_NE(battery, INVALID_HANDLE_VALUE);
    SetLastError(kSentinel);
    EXPECT_FALSE(DeviceIoControl(HANDLE(0x7777), IOCTL_BATTERY_QUERY_TAG, &wait, 4, &tag, 4,
                                 &returned, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(
        DeviceIoControl(battery, IOCTL_BATTERY_QUERY_TAG, &wait, 4, &tag, 4, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOACCESS));
    EXPECT_FALSE(
        DeviceIoControl(battery, IOCTL_BATTERY_QUERY_TAG, nullptr, 4, &tag, 4, &returned, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOACCESS));
    OVERLAPPED overlapped{};
    EXPECT_FALSE(DeviceIoControl(battery, IOCTL_BATTERY_QUERY_TAG, &wait, 4, &tag, 4, &returned,
                                 &overlapped));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    CloseHandle(battery);

    // The battery codes need read access to the device.
    HANDLE noAccess = OpenBattery(kPath1, 0);
    ASSERT_NE(noAccess, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(
        DeviceIoControl(noAccess, IOCTL_BATTERY_QUERY_TAG, &wait, 4, &tag, 4, &returned, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    CloseHandle(noAccess);

    // A file answers no device code.
    std::string file = "C:\\WINDOWS\\Temp\\plain.txt";
    HANDLE plain = CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, HANDLE());
    ASSERT_NE(plain, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(
        DeviceIoControl(plain, IOCTL_BATTERY_QUERY_TAG, &wait, 4, &tag, 4, &returned, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FUNCTION));
    CloseHandle(plain);
}

TEST(BatteryDevices, ABatteryTakenOutFailsItsOpenHandleAndItsPath) {
    TestMachine tm;
    Rewire(tm, SecondBattery("36000", "9000"));
    HANDLE battery = OpenBattery(kPath2);
    ASSERT_NE(battery, INVALID_HANDLE_VALUE);
    ULONG tag = Tag(battery);
    Rewire(tm, {Remove("battery2")});

    ULONG wait = 0, out = 0x5555;
    DWORD returned = 7;
    SetLastError(kSentinel);
    EXPECT_FALSE(DeviceIoControl(battery, IOCTL_BATTERY_QUERY_TAG, &wait, sizeof wait, &out,
                                 sizeof out, &returned, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(out, ULONG(BATTERY_TAG_INVALID));
    EXPECT_EQ(returned, 0u);
    BATTERY_QUERY_INFORMATION query{tag, BatteryInformation, 0};
    BATTERY_INFORMATION info{};
    EXPECT_FALSE(DeviceIoControl(battery, IOCTL_BATTERY_QUERY_INFORMATION, &query, sizeof query,
                                 &info, sizeof info, &returned, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    CloseHandle(battery);

    SetLastError(kSentinel);
    EXPECT_EQ(OpenBattery(kPath2), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(OpenBattery("\\\\?\\acpi#pnp0c0a#1#{00000000-78a4-11d0-bcf7-00aa00b7b32a}"),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST(BatteryFaults, ABatteryThatCannotBeOpenedIsStillListed) {
    TestMachine tm("faults.battery_open = 1");
    std::vector<std::string> paths;
    ASSERT_TRUE(BatteryPaths(&paths));
    ASSERT_EQ(paths.size(), 1u);
    SetLastError(kSentinel);
    EXPECT_EQ(OpenBattery(paths[0].c_str()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_GEN_FAILURE));
}

TEST(BatteryFaults, AShortStatusReturnsTwelveBytesAndTheInformationStaysWhole) {
    TestMachine tm("faults.short_status = 1");
    HANDLE battery = OpenBattery(kPath1);
    ASSERT_NE(battery, INVALID_HANDLE_VALUE);
    ULONG tag = Tag(battery);
    BATTERY_WAIT_STATUS wait{tag, 10, 0, 0, 0};
    BATTERY_STATUS status{};
    status.Rate = 0x5555;
    DWORD returned = 0;
    ASSERT_TRUE(DeviceIoControl(battery, IOCTL_BATTERY_QUERY_STATUS, &wait, sizeof wait, &status,
                                sizeof status, &returned, nullptr));
    EXPECT_EQ(returned, 12u);
    EXPECT_EQ(status.Capacity, 37440u);
    EXPECT_EQ(status.Rate, 0x5555) << "the rate was left out";
    BATTERY_QUERY_INFORMATION query{tag, BatteryInformation, 0};
    BATTERY_INFORMATION info{};
    ASSERT_TRUE(DeviceIoControl(battery, IOCTL_BATTERY_QUERY_INFORMATION, &query, sizeof query,
                                &info, sizeof info, &returned, nullptr));
    EXPECT_EQ(returned, 36u);
    EXPECT_EQ(info.FullChargedCapacity, 48000u);
    CloseHandle(battery);
}

}  // namespace
}  // namespace qw::test
