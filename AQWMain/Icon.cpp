/*
 * Splits icon references and holds the icons extracted from them, which the pair owns until the
 * next Load or its destruction.
 */
#include "Icon.h"

#include <shellapi.h>
#include <winuser.h>

#include <cstdlib>
#include <cstring>

#include "AQWTrace.h"

// "C:\a,b.dll,3" gives the file "C:\a,b.dll" and index 3. Text without digits after the comma
// gives index 0.
bool SplitIconReference(const char* pszReference, char* pszFile, size_t cbFile, int* pnIndex) {
    const char* comma = pszReference ? std::strrchr(pszReference, ',') : nullptr;
    if (comma == nullptr || comma == pszReference) return false;
    size_t length = static_cast<size_t>(comma - pszReference);
    // Refuses a path that leaves no room for the terminator rather than cutting it short.
    if (length >= cbFile) return false;
    std::memcpy(pszFile, pszReference, length);
    pszFile[length] = '\0';
    *pnIndex = std::atoi(comma + 1);
    return true;
}

BOOL CIconPair::Load(LPCSTR pszReference) {
    // Done first, so a failed load leaves the pair empty instead of keeping the former icons.
    Destroy();
    if (pszReference == nullptr || pszReference[0] == '\0') return FALSE;
    char file[MAX_PATH];
    int index = 0;
    if (!SplitIconReference(pszReference, file, sizeof file, &index)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return FALSE;
    }
    // None extracted is an answer (no such file or icon), not a failure: the caller
    // shows the program's icon instead.
    if (ExtractIconExA(file, index, &m_hLarge, &m_hSmall, 1) == 0) {
        m_hLarge = HICON();
        m_hSmall = HICON();
        return FALSE;
    }
    // One of the two sizes is enough for success, so a caller may still get a null handle for the
    // other.
    return m_hLarge || m_hSmall;
}

void CIconPair::Destroy() {
    if (m_hLarge && !DestroyIcon(m_hLarge)) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    if (m_hSmall && !DestroyIcon(m_hSmall)) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    m_hLarge = HICON();
    m_hSmall = HICON();
}
