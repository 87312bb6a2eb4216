#include "EHSSState.h"

#include <synchapi.h>

void CEHSSState::CloseGate() const {
    // No gate before StartEHSSThread: there is no thread to pause.
    if (hGate) ResetEvent(hGate);
}

void CEHSSState::OpenGate() const {
    if (hGate) SetEvent(hGate);
}
