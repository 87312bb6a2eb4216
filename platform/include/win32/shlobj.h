// The shell's object interfaces: the desktop folder and its item identifiers, icon
// extraction, and the interfaces of property-sheet extensions.
#pragma once

#include "objbase.h"
#include "winreg.h"
#include "wintypes.h"

#define GIL_SIMULATEDOC 0x0001

// nIconSize: the large icon's size in the low word, the small one's in the high word
// (0: the system's sizes). S_OK, S_FALSE when the file has no such icon, E_FAIL when the
// file cannot be read (kernel/IconExtract.cpp).
WINBASEAPI HRESULT WINAPI SHDefExtractIconA(LPCSTR pszIconFile, int iIndex, UINT uFlags,
                                            HICON* phiconLarge, HICON* phiconSmall, UINT nIconSize);
#define SHDefExtractIcon SHDefExtractIconA

// ---- Item identifiers ----
#pragma pack(push, 1)
typedef struct _SHITEMID {
    USHORT cb;  // of the whole item, cb itself included
    BYTE abID[1];
} SHITEMID;
typedef struct _ITEMIDLIST {
    SHITEMID mkid;  // items one after another, ended by a cb of 0
} ITEMIDLIST;
#pragma pack(pop)
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef ITEMIDLIST* PIDLIST_ABSOLUTE;
typedef const ITEMIDLIST* PCIDLIST_ABSOLUTE;
typedef ITEMIDLIST* PIDLIST_RELATIVE;
typedef const ITEMIDLIST* PCUIDLIST_RELATIVE;
typedef ITEMIDLIST* PITEMID_CHILD;
typedef const ITEMIDLIST* PCUITEMID_CHILD;
typedef const ITEMIDLIST** PCUITEMID_CHILD_ARRAY;

typedef ULONG SFGAOF;
#define SFGAO_FOLDER 0x20000000L
#define SFGAO_FILESYSTEM 0x40000000L
typedef DWORD SHCONTF;
typedef DWORD SHGDNF;

interface IBindCtx;
interface IEnumIDList;
interface IDataObject;
typedef struct _STRRET STRRET;

// {000214E6-0000-0000-C000-000000000046}
inline constexpr IID IID_IShellFolder = {
    0x000214E6, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {000214EB-0000-0000-C000-000000000046}
inline constexpr IID IID_IExtractIconA = {
    0x000214EB, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {000214E8-0000-0000-C000-000000000046}
inline constexpr IID IID_IShellExtInit = {
    0x000214E8, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {000214E9-0000-0000-C000-000000000046}
inline constexpr IID IID_IShellPropSheetExt = {
    0x000214E9, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

interface IShellFolder : public IUnknown {
    STDMETHOD(ParseDisplayName)
    (HWND hwnd, IBindCtx* pbc, LPWSTR pszDisplayName, ULONG* pchEaten, PIDLIST_RELATIVE* ppidl,
     ULONG* pdwAttributes) PURE;
    STDMETHOD(EnumObjects)(HWND hwnd, SHCONTF grfFlags, IEnumIDList** ppenumIDList) PURE;
    STDMETHOD(BindToObject)(PCUIDLIST_RELATIVE pidl, IBindCtx* pbc, REFIID riid, void** ppv) PURE;
    STDMETHOD(BindToStorage)(PCUIDLIST_RELATIVE pidl, IBindCtx* pbc, REFIID riid, void** ppv) PURE;
    STDMETHOD(CompareIDs)(LPARAM lParam, PCUIDLIST_RELATIVE pidl1, PCUIDLIST_RELATIVE pidl2) PURE;
    STDMETHOD(CreateViewObject)(HWND hwndOwner, REFIID riid, void** ppv) PURE;
    STDMETHOD(GetAttributesOf)(UINT cidl, PCUITEMID_CHILD_ARRAY apidl, SFGAOF* rgfInOut) PURE;
    STDMETHOD(GetUIObjectOf)
    (HWND hwndOwner, UINT cidl, PCUITEMID_CHILD_ARRAY apidl, REFIID riid, UINT* rgfReserved,
     void** ppv) PURE;
    STDMETHOD(GetDisplayNameOf)(PCUITEMID_CHILD pidl, SHGDNF uFlags, STRRET* pName) PURE;
    STDMETHOD(SetNameOf)
    (HWND hwnd, PCUITEMID_CHILD pidl, LPCWSTR pszName, SHGDNF uFlags, PITEMID_CHILD* ppidlOut) PURE;
};
typedef IShellFolder* LPSHELLFOLDER;

#define GIL_OPENICON 0x0001
#define GIL_FORSHELL 0x0002
#define GIL_ASYNC 0x0020
#define GIL_PERINSTANCE 0x0002
#define GIL_PERCLASS 0x0004
#define GIL_NOTFILENAME 0x0008

interface IExtractIconA : public IUnknown {
    STDMETHOD(GetIconLocation)
    (UINT uFlags, PSTR pszIconFile, UINT cchMax, int* piIndex, UINT* pwFlags) PURE;
    // nIconSize: the large size in the low word, the small one in the high word.
    STDMETHOD(Extract)
    (PCSTR pszFile, UINT nIconIndex, HICON* phiconLarge, HICON* phiconSmall, UINT nIconSize) PURE;
};
typedef IExtractIconA* LPEXTRACTICONA;
#define IExtractIcon IExtractIconA
#define IID_IExtractIcon IID_IExtractIconA

// ---- Property-sheet extensions ----
struct _PSP;
typedef struct _PSP* HPROPSHEETPAGE;
typedef BOOL(CALLBACK* LPFNADDPROPSHEETPAGE)(HPROPSHEETPAGE, LPARAM);
typedef LPFNADDPROPSHEETPAGE LPFNSVADDPROPSHEETPAGE;
typedef UINT EXPPS;

interface IShellExtInit : public IUnknown {
    STDMETHOD(Initialize)(PCIDLIST_ABSOLUTE pidlFolder, IDataObject* pdtobj, HKEY hkeyProgID) PURE;
};
typedef IShellExtInit* LPSHELLEXTINIT;

interface IShellPropSheetExt : public IUnknown {
    STDMETHOD(AddPages)(LPFNSVADDPROPSHEETPAGE pfnAddPage, LPARAM lParam) PURE;
    STDMETHOD(ReplacePage)
    (EXPPS uPageID, LPFNSVADDPROPSHEETPAGE pfnReplaceWith, LPARAM lParam) PURE;
};
typedef IShellPropSheetExt* LPSHELLPROPSHEETEXT;

// ---- The shell's functions ----
// The desktop folder, root of the shell's namespace; its items are file-system paths.
WINBASEAPI HRESULT WINAPI SHGetDesktopFolder(IShellFolder** ppshf);
// The shell's allocator (the task allocator), which frees item identifiers.
WINBASEAPI HRESULT WINAPI SHGetMalloc(IMalloc** ppMalloc);
WINBASEAPI void WINAPI ILFree(LPITEMIDLIST pidl);
