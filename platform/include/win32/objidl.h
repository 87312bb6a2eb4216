// Persistence of component objects in files: IPersist and IPersistFile, with the
// storage access modes their Load takes.
#pragma once

#include "objbase.h"

#ifndef STGM_READ
#define STGM_READ 0x00000000L
#define STGM_WRITE 0x00000001L
#define STGM_READWRITE 0x00000002L
#endif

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
    STDMETHOD(IsDirty)() PURE;
    STDMETHOD(Load)(LPCOLESTR pszFileName, DWORD dwMode) PURE;
    STDMETHOD(Save)(LPCOLESTR pszFileName, BOOL fRemember) PURE;
    STDMETHOD(SaveCompleted)(LPCOLESTR pszFileName) PURE;
    STDMETHOD(GetCurFile)(LPOLESTR* ppszFileName) PURE;
};
typedef IPersistFile* LPPERSISTFILE;
