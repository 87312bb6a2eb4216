// Named kernel objects (events, sections) shared by the processes of one machine.
//
// They live in <machine>/objects/: for each name an object file KEY.obj (a FIFO for an
// event, a regular file for a section's memory) and a hold file KEY.hold that describes
// the object ("event manual", "section 4096 4"). Every process that has a handle to the
// object keeps a shared flock on the hold file; the holds go away with the processes, even
// killed ones. Whoever closes a handle and then finds no hold left removes both files; a
// name whose files nobody holds is free, and its files are replaced by the next creator.
// <machine>/objects/.lock serialises creating, opening and closing.
//
// Names compare case-sensitively, as Windows compares object names. "Global\" and
// "Local\" prefixes name the one namespace of the machine's only session (as the console
// session 0 of Windows XP, where both are the same); any other backslash is refused.
#pragma once

#include <wintypes.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "kernel/UniqueFd.h"

namespace qw {

class NamedObject {
public:
    enum class Kind { Event, Section };

    // The file-name key of a Windows object name; false with ERROR_PATH_NOT_FOUND for a
    // backslash, ERROR_FILENAME_EXCED_RANGE for a name too long for a file name.
    static bool KeyOf(std::string_view name, std::string* key, DWORD* error);

    // Opens the named object, or creates it when no process holds it: `make` creates the
    // object file at the path it is given and returns its descriptor (or -1 with *error),
    // `description` is what the hold file records. *existed tells which happened. An
    // existing object of another kind fails with ERROR_INVALID_HANDLE.
    using Maker = std::function<int(const std::filesystem::path& file, DWORD* error)>;
    static std::shared_ptr<NamedObject> Create(Kind kind, const std::string& key,
                                               const std::string& description, const Maker& make,
                                               bool* existed, DWORD* error);
    // Takes over descriptors received from another process (HandleTransfer.h).
    // Null when they do not describe an object of `kind`.
    static std::shared_ptr<NamedObject> Adopt(Kind kind, const std::string& key, UniqueFd object,
                                              UniqueFd hold);

    ~NamedObject();
    NamedObject(const NamedObject&) = delete;
    NamedObject& operator=(const NamedObject&) = delete;

    int Fd() const { return object_.get(); }
    int HoldFd() const { return hold_.get(); }
    const std::string& Key() const { return key_; }
    // The hold file's text: "event manual", "section 4096 4".
    const std::string& Description() const { return description_; }

private:
    NamedObject() = default;
    // A handle to the existing object; the caller holds the namespace lock.
    static std::shared_ptr<NamedObject> Join(Kind kind, const std::filesystem::path& dir,
                                             const std::string& key, DWORD* error);
    std::filesystem::path dir_;
    std::string key_;
    std::string description_;
    UniqueFd object_;
    UniqueFd hold_;
};

}  // namespace qw
