// The battery class devices: every battery's information and status, asked afresh at every
// call. Batteries that cannot be opened or do not answer in full are left out; only a failed
// enumeration fails the call.
#pragma once

#include <batclass.h>
#include <wintypes.h>

#include <string>
#include <vector>

class CBatteryQuery {
public:
    // The process's lists, shared by the battery exports.
    static CBatteryQuery& Process();

    // Combined charge in percent, toward zero: the sum of Capacity over the sum of
    // FullChargedCapacity; -1 when the full capacities sum to 0.
    int Remaining(SHORT* psPercent);
    // Ampere-hours: Capacity / Voltage summed over the batteries whose Voltage is not 0.
    int Charge(float* pfCharge);

private:
    BOOL Enumerate();
    void ReadInformation();
    void ReadStatus();

    std::vector<std::string> m_Paths;
    std::vector<BATTERY_INFORMATION> m_Information;
    std::vector<BATTERY_STATUS> m_Status;
};
