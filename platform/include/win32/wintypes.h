// Scalar types, handles and the small macros every Windows source takes for granted.
// Sizes are those of 32-bit Windows, except the pointer-sized message parameters.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#define WINAPI
#define CALLBACK
#define APIENTRY
#define WINAPIV
#define FAR
#define NEAR
#define CONST const
#define IN
#define OUT
#define OPTIONAL
#define WINBASEAPI extern "C" __attribute__((visibility("default")))
#define DECLSPEC_EXPORT extern "C" __attribute__((visibility("default")))

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint16_t USHORT;
typedef int16_t SHORT;
typedef uint32_t DWORD;
typedef uint32_t ULONG;
typedef uint32_t UINT;
typedef int32_t LONG;
typedef int32_t INT;
typedef int32_t BOOL;
typedef uint8_t BOOLEAN;
typedef uint8_t UCHAR;
typedef char CHAR;
typedef char16_t WCHAR;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint64_t DWORDLONG;
typedef uint64_t DWORD64;
typedef float FLOAT;
typedef void VOID;

typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef DWORD_PTR* PDWORD_PTR;
typedef ULONG_PTR SIZE_T;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef DWORD ACCESS_MASK;
typedef DWORD REGSAM;
typedef LONG HRESULT;
typedef WORD ATOM;
typedef DWORD LCID;
typedef DWORD COLORREF;

typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef BYTE* PBYTE;
typedef const BYTE* LPCBYTE;
typedef WORD* LPWORD;
typedef WORD* PWORD;
typedef DWORD* LPDWORD;
typedef DWORD* PDWORD;
typedef ULONG* PULONG;
typedef LONG* PLONG;
typedef LONG* LPLONG;
typedef BOOL* LPBOOL;
typedef BOOL* PBOOL;
typedef UINT* PUINT;
typedef INT* LPINT;
typedef CHAR* LPSTR;
typedef CHAR* PSTR;
typedef const CHAR* LPCSTR;
typedef const CHAR* PCSTR;
typedef WCHAR* LPWSTR;
typedef WCHAR* PWSTR;
typedef const WCHAR* LPCWSTR;
typedef const WCHAR* PCWSTR;
typedef CHAR TCHAR;
typedef LPSTR LPTSTR;
typedef LPCSTR LPCTSTR;

typedef union _LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
} LARGE_INTEGER, *PLARGE_INTEGER;

typedef union _ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
} ULARGE_INTEGER, *PULARGE_INTEGER;

typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

// A handle is an opaque 32-bit value, so that it fits a WPARAM or LPARAM and
// means the same in every process. Each kind is its own type, as with STRICT.
template <class Tag>
struct QwHandle {
    uint32_t value = 0;
    constexpr QwHandle() = default;
    constexpr QwHandle(std::nullptr_t) {}
    template <class I, std::enable_if_t<std::is_integral_v<I>, int> = 0>
    constexpr explicit QwHandle(I v) : value(static_cast<uint32_t>(v)) {}
    // As Windows casts one handle kind to another ((HICON)LoadImageA(...)).
    template <class Other>
    constexpr explicit QwHandle(QwHandle<Other> other) : value(other.value) {}
    template <class I, std::enable_if_t<std::is_integral_v<I>, int> = 0>
    constexpr explicit operator I() const {
        return static_cast<I>(value);
    }
    constexpr explicit operator bool() const { return value != 0; }
    friend constexpr bool operator==(QwHandle, QwHandle) = default;
    friend constexpr auto operator<=>(QwHandle, QwHandle) = default;
};

#define DECLARE_HANDLE(name) \
    struct name##__;         \
    typedef QwHandle<name##__> name

DECLARE_HANDLE(HANDLE);
DECLARE_HANDLE(HINSTANCE);
DECLARE_HANDLE(HKEY);
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HICON);
DECLARE_HANDLE(HMENU);
DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HFONT);
DECLARE_HANDLE(HBITMAP);
DECLARE_HANDLE(HGDIOBJ);
DECLARE_HANDLE(HHOOK);
DECLARE_HANDLE(HWINEVENTHOOK);
DECLARE_HANDLE(HGLOBAL);
DECLARE_HANDLE(HKL);
// GDI objects. Every kind passes as an HGDIOBJ (SelectObject, DeleteObject) without a cast,
// and an HGDIOBJ is cast back to its kind ((HFONT)SelectObject(...)), as with the void*
// handles of Windows' headers.
DECLARE_HANDLE(HPEN);
DECLARE_HANDLE(HRGN);
template <class Tag>
struct QwIsGdiObject : std::false_type {};
template <>
struct QwIsGdiObject<HDC__> : std::true_type {};
template <>
struct QwIsGdiObject<HBRUSH__> : std::true_type {};
template <>
struct QwIsGdiObject<HFONT__> : std::true_type {};
template <>
struct QwIsGdiObject<HBITMAP__> : std::true_type {};
template <>
struct QwIsGdiObject<HPEN__> : std::true_type {};
template <>
struct QwIsGdiObject<HRGN__> : std::true_type {};
template <>
struct QwHandle<HGDIOBJ__> {
    uint32_t value = 0;
    constexpr QwHandle() = default;
    constexpr QwHandle(std::nullptr_t) {}
    template <class I, std::enable_if_t<std::is_integral_v<I>, int> = 0>
    constexpr explicit QwHandle(I v) : value(static_cast<uint32_t>(v)) {}
    template <class Tag, std::enable_if_t<QwIsGdiObject<Tag>::value, int> = 0>
    constexpr QwHandle(QwHandle<Tag> object) : value(object.value) {}
    // Any other kind only by a cast, as every handle kind converts to another.
    template <class Other, std::enable_if_t<!QwIsGdiObject<Other>::value, int> = 0>
    constexpr explicit QwHandle(QwHandle<Other> other) : value(other.value) {}
    template <class I, std::enable_if_t<std::is_integral_v<I>, int> = 0>
    constexpr explicit operator I() const {
        return static_cast<I>(value);
    }
    constexpr explicit operator bool() const { return value != 0; }
    friend constexpr bool operator==(QwHandle, QwHandle) = default;
    friend constexpr auto operator<=>(QwHandle, QwHandle) = default;
};

typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;
typedef HANDLE HLOCAL;
typedef HANDLE* PHANDLE;
typedef HANDLE* LPHANDLE;
typedef HKEY* PHKEY;

typedef INT_PTR (*FARPROC)();
typedef INT_PTR (*PROC)();

#define INVALID_HANDLE_VALUE (HANDLE(-1))

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define MAX_PATH 260

#define MAKEWORD(a, b) \
    ((WORD)(((BYTE)((DWORD_PTR)(a)&0xff)) | ((WORD)((BYTE)((DWORD_PTR)(b)&0xff))) << 8))
#define MAKELONG(a, b) \
    ((LONG)(((WORD)((DWORD_PTR)(a)&0xffff)) | ((DWORD)((WORD)((DWORD_PTR)(b)&0xffff))) << 16))
#define LOWORD(l) ((WORD)((DWORD_PTR)(l)&0xffff))
#define HIWORD(l) ((WORD)((DWORD_PTR)(l) >> 16))
#define LOBYTE(w) ((BYTE)((DWORD_PTR)(w)&0xff))
#define HIBYTE(w) ((BYTE)((DWORD_PTR)(w) >> 8))

// A resource or export ordinal travels in the low word of a string pointer.
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA

#define UNREFERENCED_PARAMETER(p) (void)(p)
#define ARRAYSIZE(a) (sizeof(a) / sizeof((a)[0]))
