// A battery's device: its tag, its information and its status, as the battery class
// driver answers them for the machine's battery in one slot.
#include "machine/BatteryDevice.h"

#include <batclass.h>
#include <winerror.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "kernel/CodePage.h"
#include "kernel/FileDevices.h"
#include "machine/DeviceObject.h"
#include "machine/MachineLink.h"
#include "machine/SystemPowerStatus.h"

namespace qw::machine {
namespace {

constexpr const char* kNamePrefix = "acpi#pnp0c0a#";
constexpr const char* kNameSuffix = "#{72631e54-78a4-11d0-bcf7-00aa00b7b32a}";
// How often a waiting request looks at the battery again.
constexpr auto kWaitStep = std::chrono::milliseconds(20);

const proto::BatteryFacts* Find(const proto::HardwareFacts& facts, uint32_t slot) {
    for (const auto& b : facts.batteries)
        if (b.slot == slot) return &b;
    return nullptr;
}

// Waits up to `timeoutMs` (0xFFFFFFFF: without end) until `done(facts)` holds; the
// facts last seen in *facts. False when the desktop cannot be reached.
template <class Done>
bool WaitFor(DWORD timeoutMs, proto::HardwareFacts* facts, Done done) {
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (!Facts(facts)) return false;
        if (done(*facts)) return true;
        auto waited = std::chrono::steady_clock::now() - start;
        if (timeoutMs != 0xFFFFFFFF && waited >= std::chrono::milliseconds(timeoutMs)) return true;
        std::this_thread::sleep_for(kWaitStep);
    }
}

class Battery : public DeviceObject {
public:
    Battery(uint32_t slot, DWORD access, DWORD share) : DeviceObject(access, share), slot_(slot) {}

    bool Control(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                 DWORD* returned, DWORD* error) override {
        switch (code) {
            case IOCTL_BATTERY_QUERY_TAG:
                return QueryTag(in, inSize, out, outSize, returned, error);
            case IOCTL_BATTERY_QUERY_INFORMATION:
                return QueryInformation(in, inSize, out, outSize, returned, error);
            case IOCTL_BATTERY_QUERY_STATUS:
                return QueryStatus(in, inSize, out, outSize, returned, error);
            default:
                *error = ERROR_INVALID_FUNCTION;
                return false;
        }
    }

private:
    // The wait (ms) is for a battery to be put in when there is none.
    bool QueryTag(const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned,
                  DWORD* error) {
        if (inSize < sizeof(ULONG)) return Fail(error, ERROR_INVALID_PARAMETER);
        if (outSize < sizeof(ULONG)) return Fail(error, ERROR_INSUFFICIENT_BUFFER);
        ULONG wait = 0;
        std::memcpy(&wait, in, sizeof wait);
        proto::HardwareFacts facts;
        if (!WaitFor(wait, &facts, [&](const auto& f) { return Find(f, slot_) != nullptr; }))
            return Fail(error, ERROR_NOT_READY);
        const proto::BatteryFacts* b = Find(facts, slot_);
        ULONG tag = b != nullptr ? b->tag : BATTERY_TAG_INVALID;
        // Windows leaves BATTERY_TAG_INVALID in the output when there is no battery.
        std::memcpy(out, &tag, sizeof tag);
        if (b == nullptr) return Fail(error, ERROR_FILE_NOT_FOUND);
        *returned = sizeof tag;
        return true;
    }

    bool QueryInformation(const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned,
                          DWORD* error) {
        if (inSize < sizeof(BATTERY_QUERY_INFORMATION)) return Fail(error, ERROR_INVALID_PARAMETER);
        BATTERY_QUERY_INFORMATION query;
        std::memcpy(&query, in, sizeof query);
        proto::HardwareFacts facts;
        if (!Facts(&facts)) return Fail(error, ERROR_NOT_READY);
        const proto::BatteryFacts* b = Find(facts, slot_);
        // A tag that is not the battery's means the battery asked about is gone.
        if (b == nullptr || b->tag != query.BatteryTag) return Fail(error, ERROR_FILE_NOT_FOUND);
        if (query.InformationLevel > BatterySerialNumber)
            return Fail(error, ERROR_INVALID_PARAMETER);
        // The machine's batteries answer only the general information; a miniport
        // answers a level it does not keep with STATUS_INVALID_DEVICE_REQUEST.
        if (query.InformationLevel != BatteryInformation)
            return Fail(error, ERROR_INVALID_FUNCTION);
        if (outSize < sizeof(BATTERY_INFORMATION)) return Fail(error, ERROR_INSUFFICIENT_BUFFER);
        BATTERY_INFORMATION info{};
        info.Capabilities = BATTERY_SYSTEM_BATTERY;
        info.Technology = 1;  // rechargeable
        std::memcpy(info.Chemistry, "LION", 4);
        info.DesignedCapacity = b->designCapacity;
        info.FullChargedCapacity = b->fullCapacity;
        // The maker's suggested alarms: low at 10 %, warning at 3 % of a full charge.
        info.DefaultAlert1 = b->fullCapacity / 10;
        info.DefaultAlert2 = b->fullCapacity * 3 / 100;
        std::memcpy(out, &info, sizeof info);
        *returned = sizeof info;
        return true;
    }

    // Answers once the status differs from what the caller gave, or its time is up.
    bool QueryStatus(const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned,
                     DWORD* error) {
        if (inSize < sizeof(BATTERY_WAIT_STATUS)) return Fail(error, ERROR_INVALID_PARAMETER);
        if (outSize < sizeof(BATTERY_STATUS)) return Fail(error, ERROR_INSUFFICIENT_BUFFER);
        BATTERY_WAIT_STATUS wait;
        std::memcpy(&wait, in, sizeof wait);
        proto::HardwareFacts facts;
        BATTERY_STATUS status{};
        bool present = true;
        bool reached = WaitFor(wait.Timeout, &facts, [&](const proto::HardwareFacts& f) {
            const proto::BatteryFacts* b = Find(f, slot_);
            if (b == nullptr || b->tag != wait.BatteryTag) {
                present = false;
                return true;
            }
            status = BatteryStatusOf(f, *b);
            return wait.Timeout == 0 || status.PowerState != wait.PowerState ||
                   status.Capacity < wait.LowCapacity || status.Capacity > wait.HighCapacity;
        });
        if (!reached) return Fail(error, ERROR_NOT_READY);
        if (!present) return Fail(error, ERROR_FILE_NOT_FOUND);
        // faults.short_status: a miniport that leaves out the rate.
        DWORD size = facts.shortStatusFault ? offsetof(BATTERY_STATUS, Rate) : sizeof status;
        std::memcpy(out, &status, size);
        *returned = size;
        return true;
    }

    static bool Fail(DWORD* error, DWORD code) {
        *error = code;
        return false;
    }

    uint32_t slot_;
};

// "acpi#pnp0c0a#N#{...}" names battery N.
uint32_t SlotOf(const std::string& name) {
    std::string folded = codepage::FoldAnsi(name);
    std::string prefix = codepage::FoldAnsi(kNamePrefix), suffix = codepage::FoldAnsi(kNameSuffix);
    if (folded.size() != prefix.size() + 1 + suffix.size()) return 0;
    if (folded.compare(0, prefix.size(), prefix) != 0) return 0;
    if (folded.compare(prefix.size() + 1, suffix.size(), suffix) != 0) return 0;
    char digit = folded[prefix.size()];
    return digit >= '1' && digit <= '9' ? static_cast<uint32_t>(digit - '0') : 0;
}

const bool registered = [] {
    devices::Register(
        kNamePrefix,
        [](const devices::OpenRequest& request, DWORD* error) -> std::shared_ptr<FileObject> {
            uint32_t slot = SlotOf(request.name);
            proto::HardwareFacts facts;
            if (slot == 0) {
                *error = ERROR_FILE_NOT_FOUND;
                return nullptr;
            }
            if (!Facts(&facts)) {
                *error = ERROR_NOT_READY;
                return nullptr;
            }
            if (Find(facts, slot) == nullptr) {
                *error = ERROR_FILE_NOT_FOUND;
                return nullptr;
            }
            // faults.battery_open: a battery whose device does not work.
            if (facts.batteryOpenFault) {
                *error = ERROR_GEN_FAILURE;
                return nullptr;
            }
            return std::make_shared<Battery>(slot, request.access, request.share);
        },
        true);
    return true;
}();

}  // namespace

std::string BatteryInterfacePath(uint32_t slot) {
    return std::string("\\\\?\\") + kNamePrefix + std::to_string(slot) + kNameSuffix;
}

std::string BatteryInstanceId(uint32_t slot) {
    return "ACPI\\PNP0C0A\\" + std::to_string(slot);
}

}  // namespace qw::machine
