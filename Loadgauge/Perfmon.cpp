// CHVPerfmon: one performance object, its counters, instances and values. Values come
// from the host's processor time, or from the machine's load script when it has one
// ([processor] load_script; the machine hands out its values in turn).
#include <errhandlingapi.h>
#include <strings.h>
#include <winerror.h>

#include <map>
#include <string>

#include "Catalogue.h"
#include "Loadgauge.h"
#include "ProcessorLoad.h"
#include "kernel/CodePage.h"
#include "machine/MachineLink.h"

struct CHVPerfmon::State {
    bool open = false;
    size_t nextCounter = 0;
    size_t nextInstance = 0;
    // The last reading of each instance's counter, by "instance\counter" folded.
    std::map<std::string, loadgauge::CpuTimes> readings;
};

namespace {

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

}  // namespace

CHVPerfmon::CHVPerfmon() : m_pState(new State) {}

CHVPerfmon::~CHVPerfmon() {
    delete m_pState;
}

BOOL CHVPerfmon::Open(LPCSTR lpszMachineName, DWORD dwDetailLevel, LPCSTR lpszObjectName) {
    if (dwDetailLevel == 0 || lpszObjectName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    if (!loadgauge::LocalMachine(lpszMachineName)) return FALSE;
    if (loadgauge::FindObject(lpszObjectName) == nullptr) return Fail(ERROR_FILE_NOT_FOUND);
    *m_pState = State{};
    m_pState->open = true;
    return TRUE;
}

BOOL CHVPerfmon::Close() {
    if (!m_pState->open) return Fail(ERROR_INVALID_HANDLE);
    *m_pState = State{};
    return TRUE;
}

BOOL CHVPerfmon::EnumCounterReset() {
    if (!m_pState->open) return Fail(ERROR_INVALID_HANDLE);
    m_pState->nextCounter = 0;
    return TRUE;
}

BOOL CHVPerfmon::EnumCounter(LPSTR lpszCounterName, LPDWORD lpdwCounterType) {
    if (!m_pState->open) return Fail(ERROR_INVALID_HANDLE);
    if (lpszCounterName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    const auto& counters = loadgauge::Counters();
    if (m_pState->nextCounter >= counters.size()) return Fail(ERROR_NO_MORE_ITEMS);
    const loadgauge::CounterInfo& c = counters[m_pState->nextCounter++];
    loadgauge::CopyName(c.name, lpszCounterName);
    if (lpdwCounterType != nullptr) *lpdwCounterType = c.type;
    return TRUE;
}

BOOL CHVPerfmon::EnumInstanceReset() {
    if (!m_pState->open) return Fail(ERROR_INVALID_HANDLE);
    m_pState->nextInstance = 0;
    return TRUE;
}

BOOL CHVPerfmon::EnumInstance(LPSTR lpszInstanceName) {
    if (!m_pState->open) return Fail(ERROR_INVALID_HANDLE);
    if (lpszInstanceName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    const auto& instances = loadgauge::Instances();
    if (m_pState->nextInstance >= instances.size()) return Fail(ERROR_NO_MORE_ITEMS);
    loadgauge::CopyName(instances[m_pState->nextInstance++], lpszInstanceName);
    return TRUE;
}

BOOL CHVPerfmon::GetDataEx(LPCSTR lpszInstanceName, LPCSTR lpszCounterName, DWORD dwFormat,
                           PHV_COUNTER_VALUE pValue) {
    if (!m_pState->open) return Fail(ERROR_INVALID_HANDLE);
    if (lpszInstanceName == nullptr || lpszCounterName == nullptr || pValue == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    if (dwFormat != HV_FMT_LONG) return Fail(ERROR_INVALID_PARAMETER);
    const loadgauge::CounterInfo* counter = loadgauge::FindCounter(lpszCounterName);
    if (counter == nullptr || !loadgauge::KnownInstance(lpszInstanceName))
        return Fail(ERROR_FILE_NOT_FOUND);

    loadgauge::CpuTimes now;
    if (!loadgauge::ReadCpuTimes(&now)) return Fail(ERROR_READ_FAULT);
    std::string key = qw::codepage::FoldAnsi(std::string(lpszInstanceName) + "\\" + counter->name);
    auto previous = m_pState->readings.find(key);
    if (previous == m_pState->readings.end()) {
        // A rate needs two readings: this one only starts it.
        m_pState->readings.emplace(key, now);
        *pValue = {HV_CSTATUS_NEW_DATA, 0};
        return TRUE;
    }
    qw::machine::proto::LoadSampleReply script;
    if (!qw::machine::NextLoad(&script)) script.scripted = false;
    LONG value = script.scripted
                     ? loadgauge::PercentOfLoad(script.load, counter->counter)
                     : loadgauge::PercentBetween(previous->second, now, counter->counter);
    previous->second = now;
    *pValue = {HV_CSTATUS_VALID_DATA, value};
    return TRUE;
}
