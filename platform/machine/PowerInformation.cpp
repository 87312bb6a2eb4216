// CallNtPowerInformation and GetCurrentPowerPolicies: the running system's policies.
#include <errhandlingapi.h>
#include <ntstatus.h>
#include <powrprof.h>
#include <winerror.h>

#include <cstring>

#include "kernel/Machine.h"
#include "machine/MachineLink.h"
#include "machine/PowerCapabilities.h"
#include "machine/PowerSchemes.h"
#include "machine/PowerState.h"
#include "machine/WindowsFamily.h"

namespace qw::power {
namespace {

NTSTATUS FromWin32(LONG rc) {
    switch (rc) {
        case ERROR_SUCCESS:
            return STATUS_SUCCESS;
        case ERROR_ACCESS_DENIED:
            return STATUS_ACCESS_DENIED;
        default:
            return STATUS_UNSUCCESSFUL;
    }
}

// A level that reads a record and may set it first (levels 0, 1, 18 and 19): the input,
// when given, is applied; the output, when given, receives what is then in force.
template <class Record, class ReadFn, class WriteFn>
NTSTATUS ReadOrSet(PVOID in, ULONG inLength, PVOID out, ULONG outLength, ReadFn read,
                   WriteFn write) {
    if (in == nullptr && out == nullptr) return STATUS_INVALID_PARAMETER;
    if (in != nullptr && inLength < sizeof(Record)) return STATUS_BUFFER_TOO_SMALL;
    if (out != nullptr && outLength < sizeof(Record)) return STATUS_BUFFER_TOO_SMALL;
    if (in != nullptr) {
        Record record;
        std::memcpy(&record, in, sizeof record);
        if (record.Revision != 1) return STATUS_INVALID_PARAMETER;
        if (NTSTATUS s = FromWin32(write(record))) return s;
    }
    if (out != nullptr) {
        Record record;
        if (NTSTATUS s = FromWin32(read(&record))) return s;
        std::memcpy(out, &record, sizeof record);
    }
    return STATUS_SUCCESS;
}

// A level that only reads.
template <class Record, class ReadFn>
NTSTATUS ReadOnly(PVOID in, PVOID out, ULONG outLength, ReadFn read) {
    if (in != nullptr || out == nullptr) return STATUS_INVALID_PARAMETER;
    if (outLength < sizeof(Record)) return STATUS_BUFFER_TOO_SMALL;
    Record record;
    if (NTSTATUS s = FromWin32(read(&record))) return s;
    std::memcpy(out, &record, sizeof record);
    return STATUS_SUCCESS;
}

NTSTATUS SystemPolicy(Side side, PVOID in, ULONG inLength, PVOID out, ULONG outLength) {
    return ReadOrSet<SYSTEM_POWER_POLICY>(
        in, inLength, out, outLength,
        [side](SYSTEM_POWER_POLICY* p) { return ReadSystemPolicy(side, p); },
        [side](const SYSTEM_POWER_POLICY& p) { return WriteSystemPolicy(side, p); });
}

NTSTATUS ProcessorPolicy(Side side, PVOID in, ULONG inLength, PVOID out, ULONG outLength) {
    return ReadOrSet<PROCESSOR_POWER_POLICY>(
        in, inLength, out, outLength,
        [side](PROCESSOR_POWER_POLICY* p) { return ReadProcessorPolicy(side, p); },
        [side](const PROCESSOR_POWER_POLICY& p) { return WriteProcessorPolicy(side, p); });
}

// Reserving or releasing the hibernation file (level 10) changes the machine: it needs
// the right to create a page file, which only administrators hold.
NTSTATUS ReserveHiberFile(PVOID in, ULONG inLength, PVOID out) {
    if (in == nullptr || inLength < sizeof(BOOLEAN) || out != nullptr)
        return STATUS_INVALID_PARAMETER;
    Machine* m = Machine::TryCurrent();
    if (m == nullptr) return STATUS_UNSUCCESSFUL;
    Machine fresh(m->Dir());
    if (ToLowerAscii(fresh.Config().Text("user", "group")) != "administrators")
        return STATUS_ACCESS_DENIED;
    const bool reserve = *static_cast<const BOOLEAN*>(in) != 0;
    if (reserve) {
        if (!fresh.Config().Flag("power", "s4")) return STATUS_NOT_SUPPORTED;
        // The file is as large as the memory.
        if (fresh.Config().Integer("disk", "free_mb") <
            fresh.Config().Integer("memory", "total_mb"))
            return STATUS_DISK_FULL;
    }
    // The machine's desktop keeps machine.ini while it runs, so the change goes through it
    // (written before it answers); only with no desktop at all is the file written here.
    const std::string value = reserve ? "1" : "0";
    desktop::proto::MachineChangeReply reply;
    if (machine::Change({{"power.hibernation", value, false}}, &reply))
        return reply.error == 0 ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
    m->Set("power.hibernation", value);
    return STATUS_SUCCESS;
}

NTSTATUS PowerInformation(POWER_INFORMATION_LEVEL level, PVOID in, ULONG inLength, PVOID out,
                          ULONG outLength) {
    const bool processor = MachineHasProcessorSchemes();
    switch (level) {
        case SystemPowerPolicyAc:
            return SystemPolicy(Side::kAc, in, inLength, out, outLength);
        case SystemPowerPolicyDc:
            return SystemPolicy(Side::kDc, in, inLength, out, outLength);
        case SystemPowerPolicyCurrent:
            return ReadOnly<SYSTEM_POWER_POLICY>(in, out, outLength, [](SYSTEM_POWER_POLICY* p) {
                return ReadSystemPolicy(PresentSide(), p);
            });
        case SystemPowerCapabilities:
            return ReadOnly<SYSTEM_POWER_CAPABILITIES>(
                in, out, outLength, [](SYSTEM_POWER_CAPABILITIES* c) -> LONG {
                    return CurrentCapabilities(c) ? ERROR_SUCCESS : ERROR_GEN_FAILURE;
                });
        case SystemReserveHiberFile:
            return ReserveHiberFile(in, inLength, out);
        case ProcessorPowerPolicyAc:
            if (!processor) return STATUS_INVALID_PARAMETER;
            return ProcessorPolicy(Side::kAc, in, inLength, out, outLength);
        case ProcessorPowerPolicyDc:
            if (!processor) return STATUS_INVALID_PARAMETER;
            return ProcessorPolicy(Side::kDc, in, inLength, out, outLength);
        case ProcessorPowerPolicyCurrent:
            if (!processor) return STATUS_INVALID_PARAMETER;
            return ReadOnly<PROCESSOR_POWER_POLICY>(
                in, out, outLength,
                [](PROCESSOR_POWER_POLICY* p) { return ReadProcessorPolicy(PresentSide(), p); });
        default:
            break;
    }
    // Levels that Windows knows but that this machine does not keep fail plainly.
    if (static_cast<int>(level) >= 0 && level <= ProcessorPowerPolicyCurrent)
        return STATUS_NOT_IMPLEMENTED;
    return STATUS_INVALID_PARAMETER;
}

}  // namespace
}  // namespace qw::power

using namespace qw::power;

NTSTATUS WINAPI CallNtPowerInformation(POWER_INFORMATION_LEVEL InformationLevel, PVOID InputBuffer,
                                       ULONG InputBufferLength, PVOID OutputBuffer,
                                       ULONG OutputBufferLength) {
    try {
        return PowerInformation(InformationLevel, InputBuffer, InputBufferLength, OutputBuffer,
                                OutputBufferLength);
    } catch (const std::exception&) {
        return STATUS_UNSUCCESSFUL;
    }
}

BOOLEAN WINAPI GetCurrentPowerPolicies(PGLOBAL_POWER_POLICY pGlobalPowerPolicy,
                                       PPOWER_POLICY pPowerPolicy) {
    auto fail = [](LONG rc) {
        SetLastError(static_cast<DWORD>(rc));
        return FALSE;
    };
    if (pGlobalPowerPolicy == nullptr || pPowerPolicy == nullptr)
        return fail(ERROR_INVALID_PARAMETER);
    GLOBAL_POWER_POLICY global;
    POWER_POLICY scheme;
    UINT active = 0;
    if (LONG rc = ReadGlobal(&global)) return fail(rc);
    if (LONG rc = ReadActiveId(&active)) return fail(rc);
    if (LONG rc = ReadScheme(active, &scheme)) return fail(rc);
    // What is in force wins over what is stored: the current policies may have been
    // changed directly since the scheme was made active.
    SYSTEM_POWER_POLICY ac, dc;
    if (LONG rc = ReadSystemPolicy(Side::kAc, &ac)) return fail(rc);
    if (LONG rc = ReadSystemPolicy(Side::kDc, &dc)) return fail(rc);
    OverlaySystemPolicies(ac, dc, &global, &scheme);
    *pGlobalPowerPolicy = global;
    *pPowerPolicy = scheme;
    return TRUE;
}
