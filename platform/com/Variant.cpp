// VariantInit, VariantClear, VariantCopy for the types the system's objects pass.
#include <oleauto.h>

STDAPI_(void) VariantInit(VARIANTARG* pvarg) {
    if (pvarg == nullptr) return;
    pvarg->vt = VT_EMPTY;
    pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
}

STDAPI VariantClear(VARIANTARG* pvarg) {
    if (pvarg == nullptr) return E_INVALIDARG;
    if (pvarg->vt & VT_BYREF) {  // the referenced value belongs to somebody else
        pvarg->vt = VT_EMPTY;
        return S_OK;
    }
    switch (pvarg->vt) {
        case VT_EMPTY:
        case VT_NULL:
        case VT_I2:
        case VT_I4:
        case VT_ERROR:
        case VT_BOOL:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
            break;
        case VT_BSTR:
            SysFreeString(pvarg->bstrVal);
            break;
        case VT_UNKNOWN:
        case VT_DISPATCH:
            if (pvarg->punkVal != nullptr) pvarg->punkVal->Release();
            break;
        default:
            return DISP_E_BADVARTYPE;
    }
    pvarg->vt = VT_EMPTY;
    return S_OK;
}

STDAPI VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
    if (pvargDest == nullptr || pvargSrc == nullptr) return E_INVALIDARG;
    if (pvargDest == pvargSrc) return S_OK;
    HRESULT hr = VariantClear(pvargDest);
    if (FAILED(hr)) return hr;
    VARIANT copy = *pvargSrc;
    if (!(copy.vt & VT_BYREF)) {
        switch (copy.vt) {
            case VT_BSTR:
                if (copy.bstrVal != nullptr) {
                    copy.bstrVal =
                        SysAllocStringLen(pvargSrc->bstrVal, SysStringLen(pvargSrc->bstrVal));
                    if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
                }
                break;
            case VT_UNKNOWN:
            case VT_DISPATCH:
                if (copy.punkVal != nullptr) copy.punkVal->AddRef();
                break;
            case VT_EMPTY:
            case VT_NULL:
            case VT_I2:
            case VT_I4:
            case VT_ERROR:
            case VT_BOOL:
            case VT_UI4:
            case VT_INT:
            case VT_UINT:
                break;
            default:
                return DISP_E_BADVARTYPE;
        }
    }
    *pvargDest = copy;
    return S_OK;
}
