// A profile's two icons, the large and the small one, taken from its icon reference:
// a file path, a comma and the icon's index in that file.
#pragma once

#include <windef.h>

class CIconPair {
public:
    CIconPair() = default;
    CIconPair(const CIconPair&) = delete;
    CIconPair& operator=(const CIconPair&) = delete;
    ~CIconPair() { Destroy(); }

    // Destroys the icons held, then extracts both from `pszReference`. An empty reference
    // gives none; the reference is cut at its last comma, so a path may hold commas.
    BOOL Load(LPCSTR pszReference);
    void Destroy();

    HICON GetLarge() const { return m_hLarge; }
    HICON GetSmall() const { return m_hSmall; }

private:
    HICON m_hLarge{};
    HICON m_hSmall{};
};

// The file and the index of an icon reference, cut at its last comma; false when it has
// no comma or no file before it.
bool SplitIconReference(const char* pszReference, char* pszFile, size_t cbFile, int* pnIndex);
