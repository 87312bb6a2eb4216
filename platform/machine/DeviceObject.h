// A device that CreateFileA opened ("\\.\LCD", a battery's interface path): a file
// object without a descriptor that answers DeviceIoControl.
#pragma once

#include <wintypes.h>

#include "kernel/FileObject.h"

namespace qw::machine {

class DeviceObject : public FileObject {
public:
    // ReadFile and WriteFile fail with ERROR_INVALID_FUNCTION, as there is no descriptor.
    DeviceObject(DWORD access, DWORD share)
        : FileObject(-1, FileObject::MapGenericAccess(access), share) {}

    // One control request, its buffers already checked to be there for their sizes.
    // True with *returned bytes written to `out`, or false with *error (a Win32 code)
    // and *returned 0, as the I/O manager gives back nothing for a failed request.
    virtual bool Control(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                         DWORD* returned, DWORD* error) = 0;
};

}  // namespace qw::machine
