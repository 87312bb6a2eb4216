// The registry of a machine that is being made, written as setup writes the hives of a
// new installation: straight into its database, before any program of that machine runs,
// with no rights checked. Every write of one OfflineRegistry is one transaction that
// Commit() ends; without it nothing is kept. Failures throw std::runtime_error.
#pragma once

#include <winreg.h>

#include <filesystem>
#include <memory>
#include <string_view>

namespace qw::registry {

class Database;
class Transaction;

class OfflineRegistry {
public:
    // Opens the database file `file`, creating it when it is absent: the machine is
    // being made, and whichever of its initialisers comes first makes its registry.
    explicit OfflineRegistry(const std::filesystem::path& file);
    ~OfflineRegistry();
    OfflineRegistry(const OfflineRegistry&) = delete;
    OfflineRegistry& operator=(const OfflineRegistry&) = delete;

    // Sets a value below HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER, making the keys on the
    // way. Key and value names are ASCII.
    void SetValue(HKEY root, std::string_view subkey, std::string_view name, DWORD type,
                  const void* data, size_t size);
    // Makes the key if needed and opens it, with its subkeys, to all users (as
    // qw::registry::GrantAllUsers does).
    void GrantAllUsers(HKEY root, std::string_view subkey);
    void Commit();

private:
    int64_t MakeKey(HKEY root, std::string_view subkey);

    std::unique_ptr<Database> db_;
    std::unique_ptr<Transaction> tx_;
};

}  // namespace qw::registry
