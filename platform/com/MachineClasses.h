// The machine's own classes served by a library the runtime loads on first use.
#pragma once

#include <objbase.h>

#include "com/BuiltinClasses.h"

namespace qw::com {

// Loads the library that provides `clsid`, when the machine has one for it, and answers its
// registered entry; null for a class the machine does not provide or a library that will not
// load.
BuiltinGetClassObject LoadMachineClass(const CLSID& clsid);

}  // namespace qw::com
