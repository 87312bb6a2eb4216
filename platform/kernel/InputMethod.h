// Which threads of this process have input-method editors turned off (ImmDisableIME).
#pragma once

#include <wintypes.h>

namespace qw::ime {

bool IsDisabled(DWORD threadId);

}  // namespace qw::ime
