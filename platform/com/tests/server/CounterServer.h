// The test server's class and interface.
#pragma once

#include <objbase.h>

// {5B0C6C9E-1B7A-4E2F-9D51-7A3C2E8F4B10}
inline constexpr CLSID CLSID_QwCounter = {
    0x5B0C6C9E, 0x1B7A, 0x4E2F, {0x9D, 0x51, 0x7A, 0x3C, 0x2E, 0x8F, 0x4B, 0x10}};
// {5B0C6C9F-1B7A-4E2F-9D51-7A3C2E8F4B10}
inline constexpr IID IID_ICounter = {
    0x5B0C6C9F, 0x1B7A, 0x4E2F, {0x9D, 0x51, 0x7A, 0x3C, 0x2E, 0x8F, 0x4B, 0x10}};

interface ICounter : public IUnknown {
    STDMETHOD(Next)(LONG* value) PURE;
};
