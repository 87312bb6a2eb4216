// uxtheme.dll, built into the platform library: Windows XP's visual-style library. Whether
// a style is in force is answered here; the theme data and drawing come from
// libqwuxtheme.so beside this library, loaded on the first call that needs them, so a
// program that only asks (the settings store does) maps no drawing at all.
#include <dlfcn.h>
#include <errhandlingapi.h>
#include <winerror.h>

#include <filesystem>

#include "kernel/ModuleTable.h"
#include "machine/VisualStyle.h"

namespace {

const QwThemeCallTable* Calls() {
    static const QwThemeCallTable* table = [] {
        Dl_info self{};
        if (dladdr(reinterpret_cast<void*>(&Calls), &self) == 0 || self.dli_fname == nullptr)
            return static_cast<const QwThemeCallTable*>(nullptr);
        std::filesystem::path library =
            std::filesystem::path(self.dli_fname).parent_path() / "libqwuxtheme.so";
        void* dl = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);  // kept for the process
        if (dl == nullptr) return static_cast<const QwThemeCallTable*>(nullptr);
        return static_cast<const QwThemeCallTable*>(dlsym(dl, "QwThemeCalls"));
    }();
    return table;
}

constexpr HRESULT kModuleMissing = HRESULT(0x8007007E);  // HRESULT of ERROR_MOD_NOT_FOUND

bool HasVisualStyles() {
    return qw::machine::MachineHasVisualStyles();
}

}  // namespace

BOOL WINAPI IsThemeActive(void) {
    return qw::machine::VisualStyleInForce() ? TRUE : FALSE;
}

BOOL WINAPI IsAppThemed(void) {
    // Every program is themed while the style is in force (none opts out).
    return qw::machine::VisualStyleInForce() ? TRUE : FALSE;
}

HTHEME WINAPI OpenThemeData(HWND hwnd, LPCWSTR pszClassList) {
    if (!qw::machine::VisualStyleInForce()) {
        SetLastError(static_cast<DWORD>(E_PROP_ID_UNSUPPORTED));
        return HTHEME();
    }
    const QwThemeCallTable* calls = Calls();
    if (calls == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return HTHEME();
    }
    return calls->open(hwnd, pszClassList);
}

HRESULT WINAPI CloseThemeData(HTHEME hTheme) {
    const QwThemeCallTable* calls = Calls();
    return calls != nullptr ? calls->close(hTheme) : kModuleMissing;
}

HRESULT WINAPI DrawThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, LPCRECT pRect,
                                   LPCRECT pClipRect) {
    const QwThemeCallTable* calls = Calls();
    return calls != nullptr
               ? calls->drawBackground(hTheme, hdc, iPartId, iStateId, pRect, pClipRect)
               : kModuleMissing;
}

HRESULT WINAPI GetThemeBackgroundContentRect(HTHEME hTheme, HDC hdc, int iPartId, int iStateId,
                                             LPCRECT pBoundingRect, LPRECT pContentRect) {
    const QwThemeCallTable* calls = Calls();
    return calls != nullptr
               ? calls->contentRect(hTheme, hdc, iPartId, iStateId, pBoundingRect, pContentRect)
               : kModuleMissing;
}

HRESULT WINAPI DrawThemeText(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, LPCWSTR pszText,
                             int cchText, DWORD dwTextFlags, DWORD dwTextFlags2, LPCRECT pRect) {
    const QwThemeCallTable* calls = Calls();
    return calls != nullptr ? calls->drawText(hTheme, hdc, iPartId, iStateId, pszText, cchText,
                                              dwTextFlags, dwTextFlags2, pRect)
                            : kModuleMissing;
}

namespace {

// Windows before XP has no uxtheme.dll.
const qw::modules::SystemModuleRegistration kUxtheme{
    "uxtheme.dll",
    {
        QW_SYSTEM_EXPORT(CloseThemeData, 0),
        QW_SYSTEM_EXPORT(DrawThemeBackground, 0),
        QW_SYSTEM_EXPORT(DrawThemeText, 0),
        QW_SYSTEM_EXPORT(GetThemeBackgroundContentRect, 0),
        QW_SYSTEM_EXPORT(IsAppThemed, 0),
        QW_SYSTEM_EXPORT(IsThemeActive, 0),
        QW_SYSTEM_EXPORT(OpenThemeData, 0),
    },
    &HasVisualStyles};

}  // namespace
