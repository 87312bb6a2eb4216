/*
 * Stores, reads and removes a job's account name as a registry value in the current user's hive.
 * The three operations derive the value's name from the job's uuid in the same way, so they meet
 * on the same value. Each opens and closes the key itself, and only writing creates it.
 */
#include "tasks/scheduler/Accounts.h"

#include <objbase.h>
#include <winerror.h>
#include <winreg.h>

#include "kernel/CodePage.h"

namespace qw::tasks::scheduler {
namespace {

constexpr const char* kKey = "Software\\Microsoft\\SchedulingAgent\\Accounts";

std::string ValueName(const GUID& job) {
    // A GUID in braces takes 38 characters and the terminating null, 39 of the 40.
    WCHAR text[40] = {};
    StringFromGUID2(job, text, 40);
    return codepage::WideToAnsi(text);
}

}  // namespace

bool ReadAccount(const GUID& job, std::u16string* account) {
    HKEY key{};
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    // A value longer than this buffer makes the query fail and counts as no account.
    char data[1024];
    DWORD size = sizeof data, type = 0;
    LONG rc = RegQueryValueExA(key, ValueName(job).c_str(), nullptr, &type,
                               reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_SZ) return false;
    // The stored size includes the null that WriteAccount adds, so trailing nulls are cut off.
    std::string text(data, size);
    while (!text.empty() && text.back() == '\0') text.pop_back();
    *account = codepage::AnsiToWide(text);
    return true;
}

long WriteAccount(const GUID& job, const std::u16string& account) {
    HKEY key{};
    LONG rc =
        RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    if (rc != ERROR_SUCCESS) return rc;
    std::string text = codepage::WideToAnsi(account);
    rc = RegSetValueExA(key, ValueName(job).c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
    return rc;
}

void ForgetAccount(const GUID& job) {
    HKEY key{};
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, ValueName(job).c_str());
    RegCloseKey(key);
}

}  // namespace qw::tasks::scheduler
