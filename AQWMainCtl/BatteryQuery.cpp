#include "BatteryQuery.h"

#include <errhandlingapi.h>
#include <fileapi.h>
#include <handleapi.h>
#include <ioapiset.h>
#include <setupapi.h>
#include <winerror.h>

namespace {

// An open battery, closed after its query.
class CBattery {
public:
    explicit CBattery(const std::string& path)
        : m_hDevice(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~CBattery() {
        if (IsOpen()) CloseHandle(m_hDevice);
    }
    CBattery(const CBattery&) = delete;
    CBattery& operator=(const CBattery&) = delete;

    bool IsOpen() const { return m_hDevice != INVALID_HANDLE_VALUE; }

    // The battery's current tag; it counts only with exactly 4 bytes back.
    bool Tag(ULONG* pulTag) {
        ULONG ulWait = 10;
        return Ask(IOCTL_BATTERY_QUERY_TAG, &ulWait, sizeof ulWait, pulTag, sizeof *pulTag);
    }

    bool Information(ULONG ulTag, BATTERY_INFORMATION* pInfo) {
        BATTERY_QUERY_INFORMATION query = {};
        query.BatteryTag = ulTag;
        query.InformationLevel = BatteryInformation;
        query.AtRate = 0;
        return Ask(IOCTL_BATTERY_QUERY_INFORMATION, &query, sizeof query, pInfo, sizeof *pInfo);
    }

    bool Status(ULONG ulTag, BATTERY_STATUS* pStatus) {
        BATTERY_WAIT_STATUS wait = {};
        wait.BatteryTag = ulTag;
        wait.Timeout = 10;
        return Ask(IOCTL_BATTERY_QUERY_STATUS, &wait, sizeof wait, pStatus, sizeof *pStatus);
    }

private:
    // Succeeds only when the reply fills the output exactly.
    bool Ask(DWORD dwCode, void* pIn, DWORD dwIn, void* pOut, DWORD dwOut) {
        DWORD dwReturned = 0;
        return DeviceIoControl(m_hDevice, dwCode, pIn, dwIn, pOut, dwOut, &dwReturned, nullptr) &&
               dwReturned == dwOut;
    }

    HANDLE m_hDevice;
};

}  // namespace

CBatteryQuery& CBatteryQuery::Process() {
    static CBatteryQuery query;
    return query;
}

BOOL CBatteryQuery::Enumerate() {
    m_Paths.clear();
    HDEVINFO hDevInfo = SetupDiGetClassDevsA(&GUID_DEVICE_BATTERY, nullptr, nullptr,
                                             DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (hDevInfo == INVALID_HANDLE_VALUE) return FALSE;
    for (DWORD dwIndex = 0;; ++dwIndex) {
        SP_DEVICE_INTERFACE_DATA data = {};
        data.cbSize = sizeof data;
        if (!SetupDiEnumDeviceInterfaces(hDevInfo, nullptr, &GUID_DEVICE_BATTERY, dwIndex, &data))
            break;
        DWORD dwRequired = 0;
        if (!SetupDiGetDeviceInterfaceDetailA(hDevInfo, &data, nullptr, 0, &dwRequired, nullptr) &&
            GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            continue;
        std::vector<BYTE> buffer(dwRequired < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)
                                     ? sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)
                                     : dwRequired);
        auto* pDetail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_A>(buffer.data());
        pDetail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
        if (SetupDiGetDeviceInterfaceDetailA(hDevInfo, &data, pDetail, dwRequired, nullptr,
                                             nullptr))
            m_Paths.emplace_back(pDetail->DevicePath);
    }
    // Only the end of the list is a good end.
    const BOOL bComplete = GetLastError() == ERROR_NO_MORE_ITEMS;
    SetupDiDestroyDeviceInfoList(hDevInfo);
    return bComplete;
}

void CBatteryQuery::ReadInformation() {
    for (const std::string& path : m_Paths) {
        CBattery battery(path);
        ULONG ulTag = 0;
        BATTERY_INFORMATION info = {};
        if (battery.IsOpen() && battery.Tag(&ulTag) && battery.Information(ulTag, &info))
            m_Information.push_back(info);
    }
}

void CBatteryQuery::ReadStatus() {
    for (const std::string& path : m_Paths) {
        CBattery battery(path);
        ULONG ulTag = 0;
        BATTERY_STATUS status = {};
        if (battery.IsOpen() && battery.Tag(&ulTag) && battery.Status(ulTag, &status))
            m_Status.push_back(status);
    }
}

int CBatteryQuery::Remaining(SHORT* psPercent) {
    m_Information.clear();
    m_Status.clear();
    if (!Enumerate()) return 0;
    ReadInformation();
    ReadStatus();
    double dFull = 0, dRemaining = 0;
    for (const BATTERY_INFORMATION& info : m_Information)
        dFull += static_cast<LONG>(info.FullChargedCapacity);
    for (const BATTERY_STATUS& status : m_Status) dRemaining += static_cast<LONG>(status.Capacity);
    *psPercent = dFull == 0 ? -1 : static_cast<SHORT>(dRemaining / dFull * 100);
    return 1;
}

int CBatteryQuery::Charge(float* pfCharge) {
    m_Status.clear();
    if (!Enumerate()) return 0;
    ReadStatus();
    float fCharge = 0;
    for (const BATTERY_STATUS& status : m_Status)
        if (status.Voltage != 0)
            fCharge += static_cast<float>(status.Capacity) / static_cast<float>(status.Voltage);
    *pfCharge = fCharge;
    return 1;
}
