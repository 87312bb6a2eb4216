// CoInitialize, CoInitializeEx, CoUninitialize: one apartment per thread.
#include "com/Apartment.h"

#include <objbase.h>

#include <mutex>

#include "com/ServerTable.h"

namespace qw::com {
namespace {

// Keeps a thread-local count of apartment entries beside a process-wide total guarded by gLock.
// The first entry fixes the thread's kind, nested ones of the same kind only raise the count, and
// CoUninitialize takes them back one by one. The close that brings the total to zero has the
// server table free its libraries.
struct ThreadApartment {
    ApartmentKind kind = ApartmentKind::None;
    int entries = 0;
};
thread_local ThreadApartment tApartment;
thread_local int tThreadMark;  // its address names the thread

std::mutex gLock;
int gOpenApartments = 0;
const void* gMainApartment = nullptr;

}  // namespace

ApartmentKind CurrentApartment() {
    return tApartment.kind;
}

bool IsMainApartment() {
    std::lock_guard guard(gLock);
    return gMainApartment == &tThreadMark;
}

}  // namespace qw::com

using namespace qw::com;

STDAPI CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit) {
    if (pvReserved != nullptr) return E_INVALIDARG;
    const ApartmentKind wanted = (dwCoInit & COINIT_APARTMENTTHREADED)
                                     ? ApartmentKind::SingleThreaded
                                     : ApartmentKind::MultiThreaded;
    if (tApartment.entries > 0) {
        // A refused mode leaves the count as it was, so it needs no matching CoUninitialize; an
        // S_FALSE entry does.
        if (tApartment.kind != wanted) return RPC_E_CHANGED_MODE;
        ++tApartment.entries;
        return S_FALSE;
    }
    tApartment = {wanted, 1};
    std::lock_guard guard(gLock);
    ++gOpenApartments;
    if (wanted == ApartmentKind::SingleThreaded && gMainApartment == nullptr)
        gMainApartment = &tThreadMark;
    return S_OK;
}

STDAPI CoInitialize(LPVOID pvReserved) {
    return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED);
}

STDAPI_(void) CoUninitialize() {
    if (tApartment.entries == 0) return;
    if (--tApartment.entries > 0) return;
    tApartment.kind = ApartmentKind::None;
    // Decided under gLock but acted on after its release: the mutex is not recursive, and code
    // reached from FreeUnused may ask for the apartment again.
    bool last = false;
    {
        std::lock_guard guard(gLock);
        if (gMainApartment == &tThreadMark) gMainApartment = nullptr;
        last = --gOpenApartments == 0;
    }
    // Windows unloads every server library when the process's last apartment closes.
    if (last) servers::FreeUnused(true);
}
