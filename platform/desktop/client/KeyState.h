// The key state a thread sees: that of the desktop as of the input message the
// thread last took from its queue (GetKeyState), beside the desktop's own at the
// moment of asking (GetAsyncKeyState, the server's). 0x80 down, 0x01 toggled.
#pragma once

#include <windef.h>

#include <cstdint>
#include <string>

namespace qw::desktop::keystate {

// The thread took an input message that came with this state (256 bytes).
void Take(const std::string& bytes, POINT cursor);
uint8_t Of(uint32_t vk);
// The thread's whole state, for GetKeyboardState.
const uint8_t* All();
// Where the cursor was then (GetMessagePos).
POINT MessagePoint();

}  // namespace qw::desktop::keystate
