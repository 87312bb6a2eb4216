#include "registry/RegistryState.h"

#include "kernel/Machine.h"
#include "registry/Registry.h"
#include "registry/Schema.h"

namespace qw::registry {

RegistryState& RegistryState::Get() {
    static RegistryState* state = new RegistryState;  // outlives static destructors that close keys
    return *state;
}

Database& RegistryState::Db() {
    reached_ = true;
    if (db_) return *db_;
    const Machine* machine = nullptr;
    try {
        machine = &Machine::Current();
        db_ = std::make_unique<Database>(machine->RegistryPath(), busyTimeout_);
    } catch (const FileError& e) {
        failure_ = "registry.db of machine " + machine->Dir().string() + " " + e.what;
        throw;
    } catch (const std::exception& e) {
        failure_ = e.what();  // no machine to hold a registry
        throw;
    }
    failure_.clear();
    return *db_;
}

LONG RegistryState::Resolve(HKEY handle, OpenKey* key) {
    if (handle == HKEY_LOCAL_MACHINE) {
        *key =
            OpenKey{kMachineRootId, Hive::kMachine, UserIsPrivileged() ? KEY_ALL_ACCESS : KEY_READ};
        return ERROR_SUCCESS;
    }
    if (handle == HKEY_CURRENT_USER) {
        *key = OpenKey{kUserRootId, Hive::kUser, KEY_ALL_ACCESS};
        return ERROR_SUCCESS;
    }
    if (handle == HKEY_CLASSES_ROOT) {
        static const std::vector<Name> classes = {NameFromAnsi("SOFTWARE"),
                                                  NameFromAnsi("Classes")};
        KeyRow row;
        LONG rc =
            Walk(Db(), KeyRow{kMachineRootId, 0, false}, Hive::kMachine, classes, false, &row);
        if (rc != ERROR_SUCCESS) return rc;
        *key = OpenKey{row.id, Hive::kMachine,
                       MayWrite(Hive::kMachine, row.allUsers) ? KEY_ALL_ACCESS : KEY_READ};
        return ERROR_SUCCESS;
    }
    // HKEY_USERS, HKEY_CURRENT_CONFIG and the performance keys are not kept here.
    auto it = keys_.find(handle.value);
    if (it == keys_.end()) return ERROR_INVALID_HANDLE;
    *key = it->second;
    return ERROR_SUCCESS;
}

HKEY RegistryState::Insert(const OpenKey& key) {
    uint32_t value = next_;
    next_ += 4;
    keys_.emplace(value, key);
    return HKEY(value);
}

bool RegistryState::Remove(HKEY handle) {
    return keys_.erase(handle.value) != 0;
}

void RegistryState::ForgetKeysAbove(int64_t id) {
    for (auto& [value, key] : keys_)
        if (key.id > id) key.id = kGoneKeyId;
}

void RegistryState::SetBusyTimeout(std::chrono::milliseconds timeout) {
    busyTimeout_ = timeout;
    if (db_) db_->SetBusyTimeout(timeout);
}

LONG Connect(std::string* why) {
    LONG rc = Call([](RegistryState& state) {
        state.Db();
        return ERROR_SUCCESS;
    });
    if (why != nullptr) *why = rc == ERROR_SUCCESS ? std::string() : RegistryState::Get().Failure();
    return rc;
}

void SetBusyTimeout(std::chrono::milliseconds timeout) {
    RegistryState& state = RegistryState::Get();
    std::lock_guard lock(state.Mutex());
    state.SetBusyTimeout(timeout);
}

}  // namespace qw::registry
