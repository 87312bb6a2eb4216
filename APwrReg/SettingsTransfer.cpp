#include "SettingsTransfer.h"

#include <errhandlingapi.h>
#include <fileapi.h>
#include <handleapi.h>
#include <winerror.h>

#include <cstring>

#include "APwrReg.h"
#include "CallResult.h"
#include "FactoryState.h"
#include "SettingsStore.h"
#include "StoreLayout.h"
#include "StoreValues.h"

namespace apwrreg {
namespace {

LONG LastErrorOr(LONG fallback) {
    DWORD error = GetLastError();
    return error != ERROR_SUCCESS ? static_cast<LONG>(error) : fallback;
}

LONG WriteWholeFile(LPCSTR path, const std::string& text) {
    HANDLE file =
        CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return LastErrorOr(ERROR_OPEN_FAILED);
    LONG rc = ERROR_SUCCESS;
    DWORD written = 0;
    if (!WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
        rc = LastErrorOr(ERROR_WRITE_FAULT);
    else if (written != text.size())
        rc = ERROR_WRITE_FAULT;
    if (!CloseHandle(file) && rc == ERROR_SUCCESS) rc = LastErrorOr(ERROR_WRITE_FAULT);
    // Half a settings file is worse than none.
    if (rc != ERROR_SUCCESS) DeleteFileA(path);
    return rc;
}

LONG ReadWholeFile(LPCSTR path, std::string* text) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return LastErrorOr(ERROR_OPEN_FAILED);
    LONG rc = ERROR_SUCCESS;
    DWORD high = 0;
    SetLastError(ERROR_SUCCESS);
    DWORD size = GetFileSize(file, &high);
    if (size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) {
        rc = static_cast<LONG>(GetLastError());
    } else if (high != 0 || size > kMaxSettingsFileSize) {
        rc = ERROR_INVALID_DATA;
    } else {
        std::string data(size, '\0');
        DWORD read = 0;
        if (!ReadFile(file, data.data(), size, &read, nullptr))
            rc = LastErrorOr(ERROR_READ_FAULT);
        else
            data.resize(read), *text = std::move(data);
    }
    CloseHandle(file);
    return rc;
}

}  // namespace

LONG ExportSettings(LPCSTR path, bool factory) {
    if (path == nullptr) return ERROR_INVALID_PARAMETER;
    Settings settings;
    if (factory) {
        settings = factory::AllSettings(InstallPathOrFactory(), DefaultInfoOrFactory());
    } else if (LONG rc = CollectSettings(&settings)) {
        return rc;
    }
    return WriteWholeFile(path, FormatSettings(settings));
}

LONG ImportSettings(LPCSTR path) {
    if (path == nullptr) return ERROR_INVALID_PARAMETER;
    std::string text;
    if (LONG rc = ReadWholeFile(path, &text)) return rc;
    Settings settings;
    std::string why;
    if (!ParseSettings(text, &settings, &why)) return ERROR_INVALID_DATA;
    // A newer installation may have written what this one cannot take.
    char installed[layout::kVersionSize] = {};
    if (LONG rc =
            ReadTextValue(Scope::kMachine, layout::kCurrentVersion, installed, sizeof installed))
        return rc;
    if (std::strcmp(installed, settings.version.c_str()) < 0) return ERROR_INVALID_DATA;
    return ApplySettings(settings);
}

}  // namespace apwrreg

using namespace apwrreg;

int CRegistry::ExportAPwrSetting(LPCSTR pszPath, int iFlag) {
    return Result([&] { return ExportSettings(pszPath, iFlag == 1); });
}

int CRegistry::ImportAPwrSetting(LPCSTR pszPath) {
    return Result([&] { return ImportSettings(pszPath); });
}
