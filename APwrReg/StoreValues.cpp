#include "StoreValues.h"

#include <winerror.h>

#include <cstring>
#include <vector>

#include "FactoryState.h"
#include "RegistryIo.h"
#include "StoreLayout.h"

namespace apwrreg {
namespace {

LONG OpenForRead(Scope scope, Key* key) {
    return scope == Scope::kMachine ? key->Open(HKEY_LOCAL_MACHINE, layout::kProductKey, KEY_READ)
                                    : key->Open(HKEY_CURRENT_USER, layout::kUserKey, KEY_READ);
}

LONG OpenForWrite(Scope scope, Key* key) {
    return scope == Scope::kMachine ? key->Open(HKEY_LOCAL_MACHINE, layout::kProductKey, KEY_WRITE)
                                    : key->Create(HKEY_CURRENT_USER, layout::kUserKey);
}

}  // namespace

LONG ReadDwordValue(Scope scope, const char* name, DWORD* value) {
    Key key;
    if (LONG rc = OpenForRead(scope, &key)) return rc;
    return ReadDword(key, name, value);
}

LONG WriteDwordValue(Scope scope, const char* name, DWORD value) {
    Key key;
    if (LONG rc = OpenForWrite(scope, &key)) return rc;
    return WriteDword(key, name, value);
}

LONG ReadBinaryValue(Scope scope, const char* name, void* data, DWORD size) {
    Key key;
    if (LONG rc = OpenForRead(scope, &key)) return rc;
    return ReadBinary(key, name, data, size);
}

LONG WriteBinaryValue(Scope scope, const char* name, const void* data, DWORD size) {
    Key key;
    if (LONG rc = OpenForWrite(scope, &key)) return rc;
    return WriteBinary(key, name, data, size);
}

LONG ReadTextValue(Scope scope, const char* name, char* text, DWORD size) {
    Key key;
    if (LONG rc = OpenForRead(scope, &key)) return rc;
    return ReadText(key, name, text, size);
}

LONG WriteTextValue(Scope scope, const char* name, const std::string& text) {
    Key key;
    if (LONG rc = OpenForWrite(scope, &key)) return rc;
    return WriteText(key, name, text);
}

LONG CopyTextValue(const char* name, DWORD maxSize, LPSTR buffer, DWORD* size) {
    if (size == nullptr || (buffer == nullptr && *size != 0)) return ERROR_INVALID_PARAMETER;
    std::vector<char> text(maxSize, '\0');
    if (LONG rc = ReadTextValue(Scope::kMachine, name, text.data(), maxSize)) return rc;
    DWORD needed = static_cast<DWORD>(std::strlen(text.data()) + 1);
    DWORD given = *size;
    *size = needed;
    if (given < needed) return ERROR_MORE_DATA;
    std::memcpy(buffer, text.data(), needed);
    return ERROR_SUCCESS;
}

LONG ReadStoreOptions(StoreOptions* options) {
    Key key;
    if (LONG rc = OpenForRead(Scope::kMachine, &key)) return rc;
    StoreOptions read;
    for (const StoreOptionName& o : kStoreOptionNames)
        if (LONG rc = ReadDword(key, o.name, &(read.*o.field))) return rc;
    *options = read;
    return ERROR_SUCCESS;
}

LONG WriteStoreOptions(const StoreOptions& options) {
    Key key;
    if (LONG rc = OpenForWrite(Scope::kMachine, &key)) return rc;
    for (const StoreOptionName& o : kStoreOptionNames)
        if (LONG rc = WriteDword(key, o.name, options.*o.field)) return rc;
    return ERROR_SUCCESS;
}

std::string InstallPathOrFactory() {
    char path[layout::kInstallPathSize] = {};
    if (ReadTextValue(Scope::kMachine, layout::kInstallPath, path, sizeof path) == ERROR_SUCCESS)
        return path;
    return factory::kInstallPath;
}

AQW_DEFAULT_INFO DefaultInfoOrFactory() {
    AQW_DEFAULT_INFO info{};
    if (ReadBinaryValue(Scope::kMachine, layout::kDefaultInfo, &info, sizeof info) == ERROR_SUCCESS)
        return info;
    return factory::DefaultInfo();
}

std::optional<AQW_SYSTEM_INFO> StoredSystemInfo() {
    AQW_SYSTEM_INFO info{};
    if (ReadBinaryValue(Scope::kUser, layout::kSystemInfo, &info, sizeof info) != ERROR_SUCCESS)
        return std::nullopt;
    return info;
}

}  // namespace apwrreg
