#include "AlarmTask.h"

#include <errhandlingapi.h>
#include <fileapi.h>
#include <processenv.h>
#include <sysinfoapi.h>
#include <winerror.h>

#include <cstdio>

#include "AQWTrace.h"

namespace {

constexpr DWORD kMaxFolder = 260;
const char* const kLiveNames[] = {"Low Battery Alarm Program.job",
                                  "Critical Battery Alarm Program.job"};
const char* const kPrefixes[] = {"Low", "Critical"};

bool Exists(const std::string& file) {
    return GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string Join(const std::string& folder, const std::string& name) {
    char path[2 * kMaxFolder];
    std::snprintf(path, sizeof path, "%s\\%s", folder.c_str(), name.c_str());
    return path;
}

}  // namespace

bool CAlarmJobMover::MayMove() {
    USHORT usStatus = 2;  // unknown rights move nothing
    if (!m_Registry.CheckUserStatus(&usStatus)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    return usStatus != 2;
}

bool CAlarmJobMover::Skips(Kind kind) const {
    return (kind == LOW && m_ulEditing == EDIT_LOW) ||
           (kind == CRITICAL && m_ulEditing == EDIT_CRITICAL);
}

USHORT CAlarmJobMover::ParkedNumber(USHORT usProfileID) {
    int iMethod = 0;
    if (!m_Registry.CheckActionSetupMethod(&iMethod)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    return iMethod != 0 ? usProfileID : 0;
}

std::string CAlarmJobMover::Folder() {
    char folder[kMaxFolder + 1] = {};
    DWORD length = ExpandEnvironmentStringsA("%SystemRoot%\\Tasks", folder, kMaxFolder);
    if (length == 0 || length > kMaxFolder) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        folder[0] = '\0';
    }
    // The Windows 98 family has no SystemRoot variable; its task folder is in the
    // Windows folder all the same.
    if (folder[0] == '%' || folder[0] == '\0') {
        UINT size = GetWindowsDirectoryA(folder, kMaxFolder - 6);
        if (size == 0 || size >= kMaxFolder - 6) {
            AQW_TRACE(AQW_TRACE_LEVEL_OS);
            return "";
        }
        std::snprintf(folder + size, sizeof folder - size, "\\Tasks");
    }
    return folder;
}

std::string CAlarmJobMover::LiveFile(Kind kind) {
    return Join(Folder(), kLiveNames[kind]);
}

std::string CAlarmJobMover::ExistingFile(Kind kind) {
    return Join(Folder(), std::string(kPrefixes[kind]) + "Existing.job");
}

std::string CAlarmJobMover::ParkedFile(Kind kind, USHORT usNumber) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%d.job", kPrefixes[kind], usNumber);
    return Join(Folder(), name);
}

bool CAlarmJobMover::Move(const std::string& from, const std::string& to, bool replace,
                          bool deniedCounts) {
    if (!Exists(from)) return true;
    BOOL moved = MoveFileExA(from.c_str(), to.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!moved && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED) {
        // The Windows 98 family has no MoveFileExA: copy, then remove the source.
        moved = CopyFileA(from.c_str(), to.c_str(), replace ? FALSE : TRUE);
        if (moved && !DeleteFileA(from.c_str())) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    }
    if (moved) return true;
    DWORD error = GetLastError();
    if (error == 0 || (!deniedCounts && error == ERROR_ACCESS_DENIED)) return true;
    AQW_TRACE(AQW_TRACE_LEVEL_OS);
    return false;
}

int CAlarmJobMover::SetAside() {
    if (!MayMove()) return TRUE;
    int result = TRUE;
    for (Kind kind : {LOW, CRITICAL}) {
        if (Skips(kind)) continue;
        std::string live = LiveFile(kind), existing = ExistingFile(kind);
        if (Exists(live) && !Exists(existing) && !Move(live, existing, false, false))
            result = FALSE;
    }
    return result;
}

int CAlarmJobMover::Restore() {
    if (!MayMove()) return TRUE;
    int result = TRUE;
    for (Kind kind : {LOW, CRITICAL}) {
        if (Skips(kind)) continue;
        if (!Move(ExistingFile(kind), LiveFile(kind), true, false)) result = FALSE;
    }
    return result;
}

int CAlarmJobMover::Park(USHORT usProfileID) {
    if (!MayMove() || usProfileID == 0) return TRUE;
    USHORT usNumber = ParkedNumber(usProfileID);
    int result = TRUE;
    for (Kind kind : {LOW, CRITICAL}) {
        if (Skips(kind)) continue;
        if (!Move(LiveFile(kind), ParkedFile(kind, usNumber), false, true)) result = FALSE;
    }
    return result;
}

int CAlarmJobMover::Activate(USHORT usProfileID, USHORT usLowRunProgram,
                             USHORT usCriticalRunProgram) {
    if (!MayMove()) return TRUE;
    USHORT usNumber = ParkedNumber(usProfileID);
    const USHORT runs[] = {usLowRunProgram, usCriticalRunProgram};
    int result = TRUE;
    for (Kind kind : {LOW, CRITICAL}) {
        if (Skips(kind) || runs[kind] != 1) continue;
        if (!Move(ParkedFile(kind, usNumber), LiveFile(kind), true, true)) result = FALSE;
    }
    return result;
}
