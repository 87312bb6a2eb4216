#include "kernel/NamedObject.h"

#include <errhandlingapi.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <winerror.h>

#include <cerrno>
#include <cstdio>

#include "kernel/CodePage.h"
#include "kernel/Machine.h"

namespace qw {
namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxKey = 240;  // leaves room for ".hold" within a file name

const char* KindWord(NamedObject::Kind kind) {
    return kind == NamedObject::Kind::Event ? "event" : "section";
}

bool ObjectsDir(fs::path* dir, DWORD* error) {
    Machine* machine = Machine::TryCurrent();
    if (machine == nullptr) {
        *error = ERROR_BAD_ENVIRONMENT;
        return false;
    }
    *dir = machine->Dir() / "objects";
    std::error_code ec;
    fs::create_directories(*dir, ec);
    if (ec) {
        *error = ERROR_ACCESS_DENIED;
        return false;
    }
    return true;
}

// Holds the machine's namespace lock for one create, open or close.
class NamespaceLock {
public:
    explicit NamespaceLock(const fs::path& dir)
        : fd_(open((dir / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_) {
            while (flock(fd_.get(), LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    bool ok() const { return bool(fd_); }  // closing the descriptor drops the lock

private:
    UniqueFd fd_;
};

// Whether some process holds the object whose hold file this is.
bool Held(const fs::path& hold) {
    UniqueFd fd(open(hold.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return false;
    return flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

std::string ReadDescription(int fd) {
    char buffer[256];
    ssize_t n = pread(fd, buffer, sizeof buffer, 0);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

bool IsKind(const std::string& description, NamedObject::Kind kind) {
    std::string word = KindWord(kind);
    return description.compare(0, word.size(), word) == 0 &&
           (description.size() == word.size() || description[word.size()] == ' ');
}

UniqueFd TakeHold(const fs::path& hold) {
    UniqueFd fd(open(hold.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd && flock(fd.get(), LOCK_SH | LOCK_NB) != 0) fd.reset();
    return fd;
}

}  // namespace

bool NamedObject::KeyOf(std::string_view name, std::string* key, DWORD* error) {
    for (std::string_view prefix : {"Global\\", "Local\\"}) {
        if (name.size() >= prefix.size() &&
            codepage::EqualNoCaseAnsi(name.substr(0, prefix.size()), prefix)) {
            name.remove_prefix(prefix.size());
            break;
        }
    }
    if (name.empty()) {
        *error = ERROR_INVALID_NAME;
        return false;
    }
    std::string out;
    for (unsigned char c : name) {
        if (c == '\\') {
            *error = ERROR_PATH_NOT_FOUND;
            return false;
        }
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '_' || c == '-';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    if (out.size() > kMaxKey) {
        *error = ERROR_FILENAME_EXCED_RANGE;
        return false;
    }
    *key = out;
    return true;
}

std::shared_ptr<NamedObject> NamedObject::Create(Kind kind, const std::string& key,
                                                 const std::string& description, const Maker& make,
                                                 bool* existed, DWORD* error) {
    fs::path dir;
    if (!ObjectsDir(&dir, error)) return nullptr;
    NamespaceLock lock(dir);
    if (!lock.ok()) {
        *error = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    // Nothing below may destroy a NamedObject: its release takes the lock held here.
    const fs::path objectPath = dir / (key + ".obj");
    const fs::path holdPath = dir / (key + ".hold");
    if (Held(holdPath)) {
        *existed = true;
        return Join(kind, dir, key, error);
    }
    // Nobody holds the name: whatever files are left belong to processes that have ended.
    unlink(objectPath.c_str());
    unlink(holdPath.c_str());
    UniqueFd object(make(objectPath, error));
    if (!object) return nullptr;
    UniqueFd hold(open(holdPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!hold ||
        write(hold.get(), description.data(), description.size()) !=
            static_cast<ssize_t>(description.size()) ||
        flock(hold.get(), LOCK_SH) != 0) {
        unlink(objectPath.c_str());
        unlink(holdPath.c_str());
        *error = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    *existed = false;
    std::shared_ptr<NamedObject> named(new NamedObject);
    named->dir_ = dir;
    named->key_ = key;
    named->description_ = description;
    named->object_ = std::move(object);
    named->hold_ = std::move(hold);
    return named;
}

std::shared_ptr<NamedObject> NamedObject::Join(Kind kind, const fs::path& dir,
                                               const std::string& key, DWORD* error) {
    UniqueFd hold = TakeHold(dir / (key + ".hold"));
    std::string description = hold ? ReadDescription(hold.get()) : "";
    if (!hold || !IsKind(description, kind)) {
        *error = ERROR_INVALID_HANDLE;  // Windows: a name taken by another kind of object
        return nullptr;
    }
    UniqueFd object(open((dir / (key + ".obj")).c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (!object) {
        *error = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    std::shared_ptr<NamedObject> named(new NamedObject);
    named->dir_ = dir;
    named->key_ = key;
    named->description_ = std::move(description);
    named->object_ = std::move(object);
    named->hold_ = std::move(hold);
    return named;
}

std::shared_ptr<NamedObject> NamedObject::Adopt(Kind kind, const std::string& key, UniqueFd object,
                                                UniqueFd hold) {
    fs::path dir;
    DWORD error = 0;
    // The key came from another process: only what KeyOf makes is a key.
    bool plain = !key.empty() && key.size() <= kMaxKey;
    for (char c : key)
        plain = plain && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '%');
    if (!plain || !object || !hold || !ObjectsDir(&dir, &error)) return nullptr;
    std::shared_ptr<NamedObject> named(new NamedObject);
    named->dir_ = std::move(dir);
    named->key_ = key;
    named->description_ = ReadDescription(hold.get());
    named->object_ = std::move(object);
    named->hold_ = std::move(hold);
    if (!IsKind(named->description_, kind)) return nullptr;
    return named;
}

NamedObject::~NamedObject() {
    NamespaceLock lock(dir_);
    object_.reset();
    hold_.reset();
    const fs::path holdPath = dir_ / (key_ + ".hold");
    if (lock.ok() && !Held(holdPath)) {
        unlink((dir_ / (key_ + ".obj")).c_str());
        unlink(holdPath.c_str());
    }
}

}  // namespace qw
