// What the library knows: one processor of the emulated notebook, as the "Processor"
// performance object with its counters and instances.
#pragma once

#include <wintypes.h>

#include <string>
#include <vector>

namespace loadgauge {

enum class Counter { ProcessorTime, UserTime, PrivilegedTime, IdleTime };

struct CounterInfo {
    const char* name;
    DWORD type;  // the Windows counter type
    Counter counter;
};

const std::vector<std::string>& Objects();
// Null for an object the library does not know (compared without regard to case).
const char* FindObject(const std::string& name);
const std::vector<CounterInfo>& Counters();  // of "Processor", in Windows' order
const CounterInfo* FindCounter(const std::string& name);
// "0" (the notebook's one processor) and "_Total".
const std::vector<std::string>& Instances();
bool KnownInstance(const std::string& name);

// A machine name the library can read: null, "", or this computer ("NOTEBOOK",
// "\\NOTEBOOK"). Sets ERROR_BAD_NETPATH otherwise.
bool LocalMachine(LPCSTR name);

// Copies a name into a caller's buffer of 256 characters.
void CopyName(const std::string& name, LPSTR buffer);

}  // namespace loadgauge
