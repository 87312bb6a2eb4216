// The device installer's enumeration of the battery interfaces. A device
// information set is a snapshot of the batteries present when it was made; its
// members keep their paths when a battery goes later, and opening one then fails.
#include <batclass.h>
#include <errhandlingapi.h>
#include <handleapi.h>
#include <setupapi.h>
#include <strings.h>
#include <winerror.h>

#include <cstring>
#include <vector>

#include "kernel/HandleTable.h"
#include "machine/BatteryDevice.h"
#include "machine/MachineLink.h"

namespace {

class DeviceInfoSet : public qw::KernelObject {
public:
    std::vector<uint32_t> slots;  // the batteries of the set
};

// setupapi sets the last error on success too.
BOOL Done(DWORD error) {
    SetLastError(error);
    return error == NO_ERROR ? TRUE : FALSE;
}

std::shared_ptr<DeviceInfoSet> SetOf(HDEVINFO handle) {
    return std::dynamic_pointer_cast<DeviceInfoSet>(qw::handles::GetAny(handle));
}

// Which battery an enumerator string ("ACPI", or an instance such as
// "ACPI\PNP0C0A\1") leaves in the set.
bool EnumeratorKeeps(PCSTR enumerator, uint32_t slot) {
    if (enumerator == nullptr) return true;
    return strcasecmp(enumerator, "ACPI") == 0 ||
           strcasecmp(enumerator, qw::machine::BatteryInstanceId(slot).c_str()) == 0;
}

}  // namespace

HDEVINFO WINAPI SetupDiGetClassDevsA(const GUID* ClassGuid, PCSTR Enumerator, HWND hwndParent,
                                     DWORD Flags) {
    constexpr DWORD known =
        DIGCF_DEFAULT | DIGCF_PRESENT | DIGCF_ALLCLASSES | DIGCF_PROFILE | DIGCF_DEVICEINTERFACE;
    if ((Flags & ~known) != 0 || (ClassGuid == nullptr && !(Flags & DIGCF_ALLCLASSES))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    qw::machine::proto::HardwareFacts facts;
    if (!qw::machine::Facts(&facts)) {
        SetLastError(ERROR_NOT_READY);
        return INVALID_HANDLE_VALUE;
    }
    auto set = std::make_shared<DeviceInfoSet>();
    // The batteries are the only devices of the machine's device tree; they are of
    // the battery setup class and offer the battery interface, which share one GUID.
    bool batteries = (Flags & DIGCF_ALLCLASSES) || IsEqualGUID(*ClassGuid, GUID_DEVICE_BATTERY);
    if (batteries)
        for (const auto& b : facts.batteries)
            if (EnumeratorKeeps(Enumerator, b.slot)) set->slots.push_back(b.slot);
    HDEVINFO handle = qw::handles::Insert(set);
    SetLastError(NO_ERROR);
    return handle;
}

BOOL WINAPI SetupDiEnumDeviceInterfaces(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                        const GUID* InterfaceClassGuid, DWORD MemberIndex,
                                        PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData) {
    auto set = SetOf(DeviceInfoSet);
    if (!set) return Done(ERROR_INVALID_HANDLE);
    if (InterfaceClassGuid == nullptr || DeviceInterfaceData == nullptr)
        return Done(ERROR_INVALID_PARAMETER);
    if (DeviceInterfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA))
        return Done(ERROR_INVALID_USER_BUFFER);
    if (DeviceInfoData != nullptr && DeviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA))
        return Done(ERROR_INVALID_USER_BUFFER);
    // Each battery has one interface; DeviceInfoData narrows the set to one device.
    std::vector<size_t> members;
    for (size_t i = 0; i < set->slots.size(); ++i)
        if (DeviceInfoData == nullptr || DeviceInfoData->DevInst == set->slots[i])
            members.push_back(i);
    if (!IsEqualGUID(*InterfaceClassGuid, GUID_DEVICE_BATTERY) || MemberIndex >= members.size())
        return Done(ERROR_NO_MORE_ITEMS);
    DeviceInterfaceData->InterfaceClassGuid = GUID_DEVICE_BATTERY;
    DeviceInterfaceData->Flags = SPINT_ACTIVE;
    DeviceInterfaceData->Reserved = static_cast<DWORD>(members[MemberIndex] + 1);
    return Done(NO_ERROR);
}

BOOL WINAPI SetupDiGetDeviceInterfaceDetailA(
    HDEVINFO DeviceInfoSet, PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData,
    PSP_DEVICE_INTERFACE_DETAIL_DATA_A DeviceInterfaceDetailData,
    DWORD DeviceInterfaceDetailDataSize, PDWORD RequiredSize, PSP_DEVINFO_DATA DeviceInfoData) {
    auto set = SetOf(DeviceInfoSet);
    if (!set) return Done(ERROR_INVALID_HANDLE);
    if (DeviceInterfaceData == nullptr ||
        DeviceInterfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA))
        return Done(ERROR_INVALID_USER_BUFFER);
    DWORD member = DeviceInterfaceData->Reserved;
    if (member == 0 || member > set->slots.size()) return Done(ERROR_INVALID_PARAMETER);
    uint32_t slot = set->slots[member - 1];
    std::string path = qw::machine::BatteryInterfacePath(slot);
    constexpr DWORD header = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);
    DWORD needed = header + static_cast<DWORD>(path.size()) + 1;
    if (RequiredSize != nullptr) *RequiredSize = needed;
    if (DeviceInterfaceDetailData == nullptr)
        return Done(DeviceInterfaceDetailDataSize == 0 ? ERROR_INSUFFICIENT_BUFFER
                                                       : ERROR_INVALID_USER_BUFFER);
    if (DeviceInterfaceDetailData->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A) ||
        DeviceInterfaceDetailDataSize < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A))
        return Done(ERROR_INVALID_USER_BUFFER);
    if (DeviceInterfaceDetailDataSize < needed) return Done(ERROR_INSUFFICIENT_BUFFER);
    if (DeviceInfoData != nullptr && DeviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA))
        return Done(ERROR_INVALID_USER_BUFFER);
    // The path runs on past the one-character array, into the caller's buffer.
    std::memcpy(reinterpret_cast<char*>(DeviceInterfaceDetailData) + header, path.c_str(),
                path.size() + 1);
    if (DeviceInfoData != nullptr) {
        DeviceInfoData->ClassGuid = GUID_DEVCLASS_BATTERY;
        DeviceInfoData->DevInst = slot;
        DeviceInfoData->Reserved = 0;
    }
    return Done(NO_ERROR);
}

BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet) {
    if (!SetOf(DeviceInfoSet) || !qw::handles::Remove(DeviceInfoSet))
        return Done(ERROR_INVALID_HANDLE);
    return Done(NO_ERROR);
}
