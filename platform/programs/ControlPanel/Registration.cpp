// The Control Panel's programs are the system's own: a program looked for in
// C:\WINDOWS\system32 finds these stand-ins.
#include "kernel/SystemPrograms.h"

namespace {
const qw::programs::SystemProgramRegistration rundll32{"rundll32.exe"};
const qw::programs::SystemProgramRegistration control{"control.exe"};
}  // namespace
