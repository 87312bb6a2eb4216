// The task allocator: CoTaskMemAlloc/Realloc/Free and the IMalloc behind CoGetMalloc.
#include <objbase.h>

#include <cstdlib>
#include <cstring>

namespace {

// Each block carries its size in front, for IMalloc::GetSize.
constexpr size_t kHeader = 16;

void* Alloc(SIZE_T cb) {
    auto* p = static_cast<BYTE*>(std::malloc(kHeader + cb));
    if (p == nullptr) return nullptr;
    std::memcpy(p, &cb, sizeof(cb));
    return p + kHeader;
}

BYTE* Block(void* pv) {
    return static_cast<BYTE*>(pv) - kHeader;
}

SIZE_T SizeOf(void* pv) {
    SIZE_T cb;
    std::memcpy(&cb, Block(pv), sizeof(cb));
    return cb;
}

void Free(void* pv) {
    if (pv != nullptr) std::free(Block(pv));
}

void* Realloc(void* pv, SIZE_T cb) {
    if (pv == nullptr) return Alloc(cb);
    if (cb == 0) {
        Free(pv);
        return nullptr;
    }
    auto* p = static_cast<BYTE*>(std::realloc(Block(pv), kHeader + cb));
    if (p == nullptr) return nullptr;
    std::memcpy(p, &cb, sizeof(cb));
    return p + kHeader;
}

// One allocator per process that is never destroyed: its counts do not matter.
struct TaskAllocator final : IMalloc {
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (ppv == nullptr) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IMalloc)) {
            *ppv = static_cast<IMalloc*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP_(void*) Alloc(SIZE_T cb) override { return ::Alloc(cb); }
    STDMETHODIMP_(void*) Realloc(void* pv, SIZE_T cb) override { return ::Realloc(pv, cb); }
    STDMETHODIMP_(void) Free(void* pv) override { ::Free(pv); }
    STDMETHODIMP_(SIZE_T) GetSize(void* pv) override {
        return pv == nullptr ? SIZE_T(-1) : SizeOf(pv);
    }
    STDMETHODIMP_(int) DidAlloc(void* pv) override { return pv == nullptr ? -1 : 1; }
    STDMETHODIMP_(void) HeapMinimize() override {}
};

TaskAllocator gAllocator;

}  // namespace

STDAPI_(LPVOID) CoTaskMemAlloc(SIZE_T cb) {
    return Alloc(cb);
}

STDAPI_(LPVOID) CoTaskMemRealloc(LPVOID pv, SIZE_T cb) {
    return Realloc(pv, cb);
}

STDAPI_(void) CoTaskMemFree(LPVOID pv) {
    Free(pv);
}

// dwMemContext must be MEMCTX_TASK (1).
STDAPI CoGetMalloc(DWORD dwMemContext, LPMALLOC* ppMalloc) {
    if (ppMalloc == nullptr) return E_INVALIDARG;
    *ppMalloc = nullptr;
    if (dwMemContext != 1) return E_INVALIDARG;
    *ppMalloc = &gAllocator;
    return S_OK;
}
