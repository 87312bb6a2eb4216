// The add-in as the profile manager holds it: AQWAddin.VPMCtrl created by its ProgID, and
// the key text the two share.
#pragma once

#include <string>

#include "VPMCtrlInterface.h"

class AddinLink {
public:
    // Enters a single-threaded apartment and creates the add-in; `key` empty: the key from
    // the product's settings.
    explicit AddinLink(const std::u16string& key = {});
    ~AddinLink();  // releases the add-in and leaves the apartment
    AddinLink(const AddinLink&) = delete;
    AddinLink& operator=(const AddinLink&) = delete;

    // Null when the add-in could not be created (CreateResult() says why).
    IVPMCtrl* Ctrl() const { return ctrl_; }
    HRESULT CreateResult() const { return created_; }
    // The key as a BSTR, for the methods that take one.
    BSTR* Key() { return &key_; }
    // The add-in's last error.
    LONG LastError() const;

private:
    bool apartment_ = false;
    HRESULT created_ = E_FAIL;
    IVPMCtrl* ctrl_ = nullptr;
    BSTR key_ = nullptr;
};

// "0x01000003"
std::string Hex(unsigned long value);
// A BSTR as UTF-8 for the console.
std::string Utf8(BSTR text);
