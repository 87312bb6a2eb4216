// CHVPerfObject: the performance objects of the machine.
#include <errhandlingapi.h>
#include <winerror.h>

#include "Catalogue.h"
#include "Loadgauge.h"

struct CHVPerfObject::State {
    bool open = false;
    size_t next = 0;
};

CHVPerfObject::CHVPerfObject() : m_pState(new State) {}

CHVPerfObject::~CHVPerfObject() {
    delete m_pState;
}

BOOL CHVPerfObject::ObjectOpen(LPCSTR lpszMachineName, DWORD dwDetailLevel) {
    if (dwDetailLevel == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!loadgauge::LocalMachine(lpszMachineName)) return FALSE;
    m_pState->open = true;
    m_pState->next = 0;
    return TRUE;
}

BOOL CHVPerfObject::EnumObjectReset() {
    if (!m_pState->open) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    m_pState->next = 0;
    return TRUE;
}

BOOL CHVPerfObject::EnumObject(LPSTR lpszObjectName) {
    if (!m_pState->open) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (lpszObjectName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto& objects = loadgauge::Objects();
    if (m_pState->next >= objects.size()) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    loadgauge::CopyName(objects[m_pState->next++], lpszObjectName);
    return TRUE;
}

BOOL CHVPerfObject::ObjectClose() {
    if (!m_pState->open) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    m_pState->open = false;
    return TRUE;
}
