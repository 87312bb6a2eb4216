// What the uninstaller takes out of the machine once the product's hook has run: the
// component registrations, the product's keys and its files.
#pragma once

#include <wintypes.h>

#include <string>
#include <vector>

namespace uninst {

struct Removed {
    std::vector<std::string> lines;   // one per thing removed, for the log the user sees
    std::vector<std::string> errors;  // one per thing that could not be removed
};

// Has each component server of the folder unregister itself (DllUnregisterServer).
void UnregisterComponents(const std::string& folder, Removed* removed);
// The product's keys; the maker's shared keys only when nothing else is left in them.
void RemoveKeys(Removed* removed);
// Every file of the installation folder and the folder itself, and the help files.
void RemoveFiles(const std::string& folder, Removed* removed);

// The product's alarm tasks in the task folder: the parked Low<n>.job and Critical<n>.job
// go, and the tasks the resident manager set aside when it came (LowExisting.job,
// CriticalExisting.job) return under their own names.
void RemoveAlarmTasks(Removed* removed);

}  // namespace uninst
