/*
 * Connects to the add-in through COM and holds the interface pointer, the key text and the HRESULT
 * of the creation. A failed creation is kept in created_ rather than thrown, so callers test
 * Ctrl() before using it.
 */
#include "Addin.h"

#include <winreg.h>

#include <cstdio>

#include "AQWInstall.h"
#include "kernel/CodePage.h"

namespace {

std::u16string SharedKey() {
    HKEY h;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, AQW_PRODUCT_KEY, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return {};
    // The size passed is 126 of the 128 bytes, so the zeroed last unit ends the text even if the
    // stored value has no terminator.
    char16_t buffer[64] = {};
    DWORD size = sizeof(buffer) - sizeof(char16_t);
    DWORD type = 0;
    LONG rc = RegQueryValueExW(h, u"" VPMCTRL_KEY_VALUE, nullptr, &type,
                               reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(h);
    return rc == ERROR_SUCCESS && type == REG_SZ ? std::u16string(buffer) : std::u16string();
}

}  // namespace

AddinLink::AddinLink(const std::u16string& key) {
    apartment_ = SUCCEEDED(CoInitialize(nullptr));
    key_ = SysAllocString((key.empty() ? SharedKey() : key).c_str());
    CLSID clsid;
    created_ = CLSIDFromProgID(VPMCTRL_PROGID, &clsid);
    if (SUCCEEDED(created_))
        created_ = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IVPMCtrl,
                                    reinterpret_cast<void**>(&ctrl_));
}

AddinLink::~AddinLink() {
    // The add-in is released while the apartment still stands. CoUninitialize comes last, and only
    // to balance a CoInitialize that succeeded.
    if (ctrl_) ctrl_->Release();
    SysFreeString(key_);
    if (apartment_) CoUninitialize();
}

LONG AddinLink::LastError() const {
    LONG error = -1;
    if (ctrl_) ctrl_->GetLastError(&error);
    return error;
}

std::string Hex(unsigned long value) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08lX", value);
    return text;
}

std::string Utf8(BSTR text) {
    if (text == nullptr) return {};
    return qw::codepage::WideToUtf8(std::u16string_view(text, SysStringLen(text)));
}
