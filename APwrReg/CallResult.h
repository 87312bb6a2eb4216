// How a store function reports: non-zero on success; zero on failure with the
// reason in the thread's last error, which success leaves alone. Nothing is thrown
// out of the library.
#pragma once

#include <errhandlingapi.h>
#include <winerror.h>

#include <new>

namespace apwrreg {

template <class Body>
int Result(Body&& body) noexcept {
    LONG rc;
    try {
        rc = body();
    } catch (const std::bad_alloc&) {
        rc = ERROR_OUTOFMEMORY;
    } catch (...) {
        rc = ERROR_GEN_FAILURE;
    }
    if (rc == ERROR_SUCCESS) return 1;
    SetLastError(static_cast<DWORD>(rc));
    return 0;
}

}  // namespace apwrreg
