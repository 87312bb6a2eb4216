// WTSApi32.dll: the machine's logon sessions and session-change notifications.
// The sessions come from machine.ini ([logon] sessions, console); the registrations
// live in the desktop, which posts WM_WTSSESSION_CHANGE when the console changes.
#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser.h>
#include <wtsapi32.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/client/SessionControl.h"
#include "desktop/client/ThreadQueue.h"
#include "kernel/Machine.h"
#include "kernel/ModuleTable.h"

using namespace qw::desktop;

namespace {

struct SessionFact {
    DWORD id;
    std::string station;
    WTS_CONNECTSTATE_CLASS state;
};

// Read afresh: `quellwatt console` changes the file while programs run.
bool ReadConfig(qw::MachineConfig* config) {
    qw::Machine* machine = qw::Machine::TryCurrent();
    if (machine == nullptr) return false;
    std::ifstream in(machine->IniPath(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    try {
        *config = qw::MachineConfig::Parse(text.str(), "machine.ini");
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool ReadSessions(std::vector<SessionFact>* sessions) {
    qw::MachineConfig config;
    if (!ReadConfig(&config)) return false;
    long long count = config.Integer("logon", "sessions", 1);
    bool connected = config.Text("logon", "console", "connected") != "disconnected";
    sessions->push_back({0, "Console", connected ? WTSActive : WTSDisconnected});
    // The other users' sessions of fast user switching wait disconnected.
    for (long long i = 1; i < count; ++i)
        sessions->push_back({static_cast<DWORD>(i), "", WTSDisconnected});
    return true;
}

BOOL Notify(HWND hWnd, bool add, DWORD flags) {
    proto::SessionNotifyReply reply;
    return ThreadQueue::Current().CallChecked(proto::SessionNotifyRequest{hWnd, add, flags}, &reply)
               ? TRUE
               : FALSE;
}

}  // namespace

BOOL WINAPI WTSRegisterSessionNotification(HWND hWnd, DWORD dwFlags) {
    if (dwFlags != NOTIFY_FOR_THIS_SESSION && dwFlags != NOTIFY_FOR_ALL_SESSIONS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Early in boot the session service is not up yet: Windows fails the RPC to it, and
    // programs try again later.
    qw::MachineConfig config;
    if (ReadConfig(&config) && !config.Flag("logon", "session_service", true)) {
        SetLastError(RPC_S_INVALID_BINDING);
        return FALSE;
    }
    return Notify(hWnd, true, dwFlags);
}

BOOL WINAPI WTSUnRegisterSessionNotification(HWND hWnd) {
    return Notify(hWnd, false, 0);
}

BOOL WINAPI WTSEnumerateSessionsA(HANDLE hServer, DWORD Reserved, DWORD Version,
                                  PWTS_SESSION_INFOA* ppSessionInfo, DWORD* pCount) {
    if (Reserved != 0 || Version != 1 || ppSessionInfo == nullptr || pCount == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (hServer != WTS_CURRENT_SERVER_HANDLE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::vector<SessionFact> sessions;
    if (!ReadSessions(&sessions)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // One block, records first and their names after them, freed by WTSFreeMemory.
    size_t size = sessions.size() * sizeof(WTS_SESSION_INFOA);
    for (const SessionFact& s : sessions) size += s.station.size() + 1;
    auto* block = static_cast<char*>(std::malloc(size));
    if (block == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    auto* records = reinterpret_cast<WTS_SESSION_INFOA*>(block);
    char* names = block + sessions.size() * sizeof(WTS_SESSION_INFOA);
    for (size_t i = 0; i < sessions.size(); ++i) {
        std::memcpy(names, sessions[i].station.c_str(), sessions[i].station.size() + 1);
        records[i] = WTS_SESSION_INFOA{sessions[i].id, names, sessions[i].state};
        names += sessions[i].station.size() + 1;
    }
    *ppSessionInfo = records;
    *pCount = static_cast<DWORD>(sessions.size());
    return TRUE;
}

VOID WINAPI WTSFreeMemory(PVOID pMemory) {
    std::free(pMemory);
}

namespace {

const qw::modules::SystemModuleRegistration kWtsApi32{
    "WTSApi32.dll",
    {
        QW_SYSTEM_EXPORT(WTSEnumerateSessionsA, 0),
        QW_SYSTEM_EXPORT(WTSFreeMemory, 0),
        QW_SYSTEM_EXPORT(WTSRegisterSessionNotification, 0),
        QW_SYSTEM_EXPORT(WTSUnRegisterSessionNotification, 0),
    }};

}  // namespace

namespace qw::desktop::control {

bool ChangeConsole(bool connected, uint32_t* told) {
    proto::ConsoleChangeReply reply;
    if (!ThreadQueue::Current().Call(proto::ConsoleChangeRequest{connected}, &reply)) return false;
    *told = reply.told;
    return true;
}

}  // namespace qw::desktop::control
