// Single values of the product keys: the machine-wide key under HKEY_LOCAL_MACHINE
// and the per-user key under HKEY_CURRENT_USER (made on the first per-user write).
// The machine key is never made here: without an installation writes fail.
#pragma once

#include <wintypes.h>

#include <optional>
#include <string>

#include "AQWRecords.h"
#include "SettingsFile.h"

namespace apwrreg {

enum class Scope { kMachine, kUser };

LONG ReadDwordValue(Scope scope, const char* name, DWORD* value);
LONG WriteDwordValue(Scope scope, const char* name, DWORD value);
LONG ReadBinaryValue(Scope scope, const char* name, void* data, DWORD size);
LONG WriteBinaryValue(Scope scope, const char* name, const void* data, DWORD size);
LONG ReadTextValue(Scope scope, const char* name, char* text, DWORD size);
LONG WriteTextValue(Scope scope, const char* name, const std::string& text);

// A text value handed out by the rules of CRegistry's text getters.
LONG CopyTextValue(const char* name, DWORD maxSize, LPSTR buffer, DWORD* size);

LONG ReadStoreOptions(StoreOptions* options);
LONG WriteStoreOptions(const StoreOptions& options);

// What shapes the factory profiles; the factory's own values where the store has
// none.
std::string InstallPathOrFactory();
AQW_DEFAULT_INFO DefaultInfoOrFactory();
std::optional<AQW_SYSTEM_INFO> StoredSystemInfo();

}  // namespace apwrreg
