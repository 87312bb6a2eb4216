// The Control Panel is opened through rundll32.exe (shell32.dll,Control_RunDLL), which
// the machine's system32 folder holds: the stand-in built beside the platform's programs.
#include "kernel/SystemPrograms.h"

namespace {

const qw::programs::SystemProgramRegistration rundll32{"rundll32.exe"};

}  // namespace
