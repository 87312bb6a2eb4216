// Persistence interfaces of the component runtime: an object that saves itself to a file.
#pragma once

#include "objbase.h"

#define STGM_READ 0x00000000L
#define STGM_WRITE 0x00000001L
#define STGM_READWRITE 0x00000002L
#define STGM_SHARE_EXCLUSIVE 0x00000010L
#define STGM_SHARE_DENY_WRITE 0x00000020L
#define STGM_SHARE_DENY_NONE 0x00000040L
#define STGM_CREATE 0x00001000L

// {0000010C-0000-0000-C000-000000000046}
inline constexpr IID IID_IPersist = {
    0x0000010C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {0000010B-0000-0000-C000-000000000046}
inline constexpr IID IID_IPersistFile = {
    0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

interface IPersist : public IUnknown {
    STDMETHOD(GetClassID)(CLSID* pClassID) PURE;
};

interface IPersistFile : public IPersist {
    // S_OK when changed since the last save, S_FALSE when not.
    STDMETHOD(IsDirty)() PURE;
    STDMETHOD(Load)(LPCOLESTR pszFileName, DWORD dwMode) PURE;
    // A null name saves to the file the object came from.
    STDMETHOD(Save)(LPCOLESTR pszFileName, BOOL fRemember) PURE;
    STDMETHOD(SaveCompleted)(LPCOLESTR pszFileName) PURE;
    STDMETHOD(GetCurFile)(LPOLESTR* ppszFileName) PURE;
};
typedef IPersistFile* LPPERSISTFILE;
