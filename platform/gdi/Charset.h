// The character set of the machine's ANSI code page, which DEFAULT_CHARSET stands for.
#pragma once

#include <wingdi.h>

namespace qw::gdi {

BYTE MachineCharset();

}  // namespace qw::gdi
