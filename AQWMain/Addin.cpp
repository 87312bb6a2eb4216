#include "Addin.h"

#include <errhandlingapi.h>
#include <handleapi.h>
#include <memoryapi.h>
#include <processthreadsapi.h>
#include <winerror.h>
#include <winuser.h>

#include <cstdio>
#include <cstring>

#include "AQWTrace.h"

namespace {

constexpr int kSectionIndexes = 100;
constexpr char16_t kProgID[] = u"AQWAddin.VPMCtrl";

// A new section of `size` bytes; an index whose section exists already belongs to
// another sender and is passed over.
HANDLE CreateSection(DWORD size) {
    for (int index = 0; index < kSectionIndexes; ++index) {
        char name[32];
        std::snprintf(name, sizeof name, "VPMCoreFileMapping%d", index);
        HANDLE section =
            CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
        if (!section) continue;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return section;
        CloseHandle(section);
    }
    return HANDLE();
}

}  // namespace

HWND CAddinLink::FindManager() {
    SetLastError(0);
    HWND hwnd = FindWindowA("VPMTray Class", "VPMTray");
    if (!hwnd) {
        DWORD error = GetLastError();
        if (error != 0 && error != ERROR_FILE_NOT_FOUND && error != ERROR_ENVVAR_NOT_FOUND)
            AQW_TRACE(AQW_TRACE_LEVEL_OS);
    }
    return hwnd;
}

BOOL CAddinLink::IsManagerRunning() {
    return FindManager() ? TRUE : FALSE;
}

int CAddinLink::SetPresent(int bPresent) {
    if (bPresent && !IsManagerRunning()) return FALSE;
    m_bPresent = bPresent ? TRUE : FALSE;
    if (!m_Registry.SetVPMInstalled(m_bPresent)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return FALSE;
    }
    return TRUE;
}

int CAddinLink::Notify(DWORD ulCode, USHORT usProfileID) {
    const bool numbered =
        ulCode == VPM_NOTIFY_PROFILE_DELETED || ulCode == VPM_NOTIFY_PROFILE_CHANGED;
    const DWORD ulSize = numbered ? VPM_NOTIFY_SIZE_NUMBERED : VPM_NOTIFY_SIZE;
    HANDLE section = CreateSection(ulSize + 4);
    if (!section) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return FALSE;
    }
    int result = FALSE;
    auto* block =
        static_cast<unsigned char*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, ulSize));
    if (!block) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
    } else {
        // Written field by field: the view of the shorter block has no room for the number.
        std::memcpy(block + offsetof(VPM_NOTIFY_BLOCK, ulCode), &ulCode, sizeof ulCode);
        std::memcpy(block + offsetof(VPM_NOTIFY_BLOCK, ulSize), &ulSize, sizeof ulSize);
        std::memcpy(block + offsetof(VPM_NOTIFY_BLOCK, szProgID), kProgID, sizeof kProgID);
        if (numbered)
            std::memcpy(block + offsetof(VPM_NOTIFY_BLOCK, usProfileID), &usProfileID,
                        sizeof usProfileID);
        HWND manager = FindManager();
        if (manager)
            result = SendMessageA(manager, WM_VPM_NOTIFY, static_cast<WPARAM>(section.value),
                                  static_cast<LPARAM>(GetCurrentProcessId())) == 1;
        if (!UnmapViewOfFile(block)) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    }
    if (!CloseHandle(section)) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    return result;
}
