#include "registry/Session.h"

#include "kernel/Machine.h"
#include "registry/Registry.h"
#include "registry/Schema.h"

namespace qw::registry {

Session& Session::Get() {
    static Session* session = new Session;  // outlives static destructors that close keys
    return *session;
}

Database& Session::Db() {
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

LONG Session::Resolve(HKEY handle, OpenKey* key) {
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

HKEY Session::Insert(const OpenKey& key) {
    uint32_t value = next_;
    next_ += 4;
    keys_.emplace(value, key);
    return HKEY(value);
}

bool Session::Remove(HKEY handle) {
    return keys_.erase(handle.value) != 0;
}

void Session::ForgetKeysAbove(int64_t id) {
    for (auto& [value, key] : keys_)
        if (key.id > id) key.id = kGoneKeyId;
}

void Session::SetBusyTimeout(std::chrono::milliseconds timeout) {
    busyTimeout_ = timeout;
    if (db_) db_->SetBusyTimeout(timeout);
}

LONG Connect(std::string* why) {
    LONG rc = Call([](Session& session) {
        session.Db();
        return ERROR_SUCCESS;
    });
    if (why != nullptr) *why = rc == ERROR_SUCCESS ? std::string() : Session::Get().Failure();
    return rc;
}

void SetBusyTimeout(std::chrono::milliseconds timeout) {
    Session& session = Session::Get();
    std::lock_guard lock(session.Mutex());
    session.SetBusyTimeout(timeout);
}

}  // namespace qw::registry
