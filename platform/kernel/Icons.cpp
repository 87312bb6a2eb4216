// Icons and cursors: LoadIconA, LoadCursorA, CopyIcon, DestroyIcon, DestroyCursor and the
// icon side of LoadImageA. A module's icons come from its compiled resources (an
// RT_GROUP_ICON directory and its RT_ICON images), decoded at the size asked for; the
// system's come from the platform library's own resources.
#include "kernel/Icons.h"

#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <winerror.h>
#include <winuser.h>

#include <iterator>
#include <map>
#include <mutex>
#include <tuple>

#include "kernel/CodePage.h"
#include "kernel/IconImage.h"
#include "kernel/ImageLoad.h"
#include "kernel/ResourceDirectory.h"
#include "kernel/ResourceFiles.h"
#include "kernel/UserHandles.h"

namespace qw::icons {
namespace {

using resources::ResId;

// Numbers repeat between the two kinds (32512 is both IDI_APPLICATION and IDC_ARROW), so a lookup
// has to match the kind as well as the number.
struct SystemImage {
    bool cursor;
    WORD id;
    const char* name;
};

// The system's own: the same handles in every process, never freed.
constexpr SystemImage kSystem[] = {
    {false, 32512, "IDI_APPLICATION"}, {false, 32513, "IDI_ERROR"},
    {false, 32514, "IDI_QUESTION"},    {false, 32515, "IDI_WARNING"},
    {false, 32516, "IDI_INFORMATION"}, {false, 32517, "IDI_WINLOGO"},
    {true, 32512, "IDC_ARROW"},        {true, 32513, "IDC_IBEAM"},
    {true, 32514, "IDC_WAIT"},         {true, 32515, "IDC_CROSS"},
    {true, 32516, "IDC_UPARROW"},      {true, 32640, "IDC_SIZE"},
    {true, 32641, "IDC_ICON"},         {true, 32642, "IDC_SIZENWSE"},
    {true, 32643, "IDC_SIZENESW"},     {true, 32644, "IDC_SIZEWE"},
    {true, 32645, "IDC_SIZENS"},       {true, 32646, "IDC_SIZEALL"},
    {true, 32648, "IDC_NO"},           {true, 32649, "IDC_HAND"},
    {true, 32650, "IDC_APPSTARTING"},  {true, 32651, "IDC_HELP"},
};
// A handle encodes the row of kSystem: IDI_APPLICATION at index 0 is 0x00010001, IDC_ARROW at
// index 6 is 0x00010007. Moving or inserting rows therefore changes the handles of the rows behind
// them.
constexpr uint32_t kSystemBase = 0x00010000;  // + index + 1

// What is kept for one handle. The picture owns its decoded pixels, so drawing never goes back to
// the resource; the blob pointer is only compared, never read through.
struct Loaded {
    Identity identity;
    bool cursor = false;
    bool shared = false;         // LoadIconA, LR_SHARED: lives as long as its module
    const void* blob = nullptr;  // the resources a shared icon came from
    Picture picture;
};

// A shared image: module, cursor or icon, name, size.
using SharedKey = std::tuple<uint32_t, bool, WORD, std::u16string, int, int>;

// One lock guards the three maps. Every handle in `shared` also has its entry in `icons`: both are
// added under one hold of the lock and removed together by ForgetBlob. Pictures in `system` are
// keyed by the fixed handles and are never removed. The mutex is not recursive, so code that holds
// it must not call Add, SystemPicture or ReadLoaded.
struct State {
    std::mutex lock;
    std::map<uint32_t, Loaded> icons;
    std::map<SharedKey, uint32_t> shared;
    std::map<uint32_t, Picture> system;  // decoded when first asked for
};

// Declared ahead because state() registers it and it in turn uses state().
void ForgetBlob(const void* blob);

State& state() {
    // Runs once, on first use, so the callback is registered a single time. The State is never
    // deleted, which keeps it usable for a ForgetBlob that comes late in the process's exit.
    static State* s = [] {
        resources::OnUnregister(&ForgetBlob);
        return new State;  // modules unregister during static destruction
    }();
    return *s;
}

// A shared icon is valid as long as its module is loaded; copies stay.
void ForgetBlob(const void* blob) {
    State& s = state();
    std::lock_guard guard(s.lock);
    // Icons go first; the second loop then finds the keys whose handle no longer exists. A key
    // left behind would make a later load of the same image return a dead handle.
    for (auto it = s.icons.begin(); it != s.icons.end();) {
        if (it->second.shared && it->second.blob == blob)
            it = s.icons.erase(it);
        else
            ++it;
    }
    for (auto it = s.shared.begin(); it != s.shared.end();) {
        if (s.icons.count(it->second) == 0)
            it = s.shared.erase(it);
        else
            ++it;
    }
}

// Null for a handle outside the fixed range, which makes this the test for a system handle too.
// The callers ask it before they look in `icons`. It reads constant data only and needs no lock.
const SystemImage* System(uint32_t handle) {
    if (handle <= kSystemBase || handle > kSystemBase + std::size(kSystem)) return nullptr;
    return &kSystem[handle - kSystemBase - 1];
}

const SystemImage* SystemByNumber(bool cursor, const ResId& id, uint32_t* handle) {
    // A resource named by a text ends the loop at once, as the table knows numbers only.
    for (size_t i = 0; id.IsNumber() && i < std::size(kSystem); ++i)
        if (kSystem[i].cursor == cursor && kSystem[i].id == id.number) {
            if (handle) *handle = kSystemBase + static_cast<uint32_t>(i) + 1;
            return &kSystem[i];
        }
    return nullptr;
}

template <class H>
H Fail(DWORD error) {
    SetLastError(error);
    return H();
}

std::string FileName(HMODULE module) {
    char path[MAX_PATH] = {};
    // The length returned is what counts: on failure it is 0 and the name comes out empty.
    DWORD n = GetModuleFileNameA(module, path, sizeof path);
    std::string name(path, n);
    size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The group `name` of `module` (RT_GROUP_ICON or RT_GROUP_CURSOR) with its images.
DWORD FindGroup(HMODULE module, bool cursor, const ResId& name, Group* group, const void** blob) {
    // Returns 0 or a Windows error code. The candidates it fills in hold bare pointers to image
    // data they do not own, so the group has to be decoded while the module is still loaded.
    resources::Found found;
    if (DWORD error =
            resources::Find(module, ResId::Number(cursor ? 12 : 14), name, std::nullopt, &found))
        return error;
    *blob = found.blob;
    // GroupFromDirectory calls this with an image number from the directory; a number without a
    // resource gives false, and the outputs stay untouched.
    auto image = [&](WORD id, const uint8_t** data, size_t* size) {
        resources::Found part;
        if (resources::Find(module, ResId::Number(cursor ? 1 : 3), ResId::Number(id), std::nullopt,
                            &part) != 0)
            return false;
        *data = part.entry.data;
        *size = part.entry.size;
        return true;
    };
    if (!GroupFromDirectory(found.entry.data, found.entry.size, cursor, image, group))
        return ERROR_INVALID_DATA;
    return 0;
}

// The image of `group` for a request of cx x cy (see ImageLoad.h), decoded.
DWORD Render(const Group& group, int cx, int cy, UINT flags, Picture* picture) {
    const int metric = group.cursor ? images::kCursorSize : images::kIconSize;
    // One zero side without LR_DEFAULTSIZE is enough to keep the chosen image's own size. The
    // system size still fills the zero for choosing: a 0 x 0 request picks the image nearest 32 x
    // 32, and if that is 48 x 48 it stays so, while LR_DEFAULTSIZE scales it to 32 x 32.
    const bool ownSize = (cx == 0 || cy == 0) && !(flags & LR_DEFAULTSIZE);
    if (cx == 0) cx = metric;
    if (cy == 0) cy = metric;
    const Candidate* chosen = Choose(group, cx, cy);
    // Choose gives null for a group without a readable image.
    if (chosen == nullptr) return ERROR_INVALID_DATA;
    if (!Decode(*chosen, ownSize ? 0 : cx, ownSize ? 0 : cy, picture)) return ERROR_INVALID_DATA;
    return 0;
}

// The handle must be one that System accepts, as its row is used unchecked. The result is a copy,
// made while the lock is still held.
Picture SystemPicture(uint32_t handle) {
    const SystemImage* image = System(handle);
    State& s = state();
    {
        std::lock_guard guard(s.lock);
        auto it = s.system.find(handle);
        if (it != s.system.end()) return it->second;
    }
    // Searching and decoding run without the lock. Two threads may both do the work; emplace then
    // keeps the first picture and both return that one. If the group is not found, the empty
    // picture is stored and the search is not repeated.
    Picture picture;
    Group group;
    const void* blob = nullptr;
    if (FindGroup(resources::SystemResources(), image->cursor, ResId::Number(image->id), &group,
                  &blob) == 0)
        Render(group, 0, 0, LR_DEFAULTSIZE, &picture);
    std::lock_guard guard(s.lock);
    return s.system.emplace(handle, std::move(picture)).first->second;
}

// For icons that belong to the caller. Shared ones are entered by LoadIconImage itself, which has
// to fill both maps under one lock.
uint32_t Add(Loaded icon) {
    uint32_t handle = NewUserHandle();
    State& s = state();
    std::lock_guard guard(s.lock);
    s.icons.emplace(handle, std::move(icon));
    return handle;
}

// `shared` stays false here whatever the flags say, so an icon from a file is always the caller's
// to destroy. The file's bytes must stay alive until Render has decoded the candidate that points
// into them.
HICON FromFile(LPCSTR path, bool cursor, int cx, int cy, UINT flags) {
    resources::FileContents file;
    DWORD error = 0;
    if (!resources::ReadResourceFile(path, &file, &error)) return Fail<HICON>(error);
    Group group;
    if (file.kind != resources::FileKind::IconFile ||
        !GroupFromFile(file.bytes.data(), file.bytes.size(), &group))
        return Fail<HICON>(ERROR_INVALID_DATA);
    Loaded icon;
    icon.cursor = cursor;
    if (DWORD e = Render(group, cx, cy, flags, &icon.picture)) return Fail<HICON>(e);
    std::string name = path;
    // The colon counts as a separator for paths with a drive but no slash: "C:Profile.ico" gives
    // "Profile.ico,0".
    size_t slash = name.find_last_of("\\/:");
    icon.identity.source = (slash == std::string::npos ? name : name.substr(slash + 1)) + ",0";
    return HICON(Add(std::move(icon)));
}

// Reads what `read` wants of a loaded icon of this process, under the table's lock; false
// when the handle is none of them.
template <class Read>
bool ReadLoaded(HICON icon, Read read) {
    // The reference passed to `read` holds for that call only, so callers copy what they need. A
    // callback that takes the lock again would deadlock.
    State& s = state();
    std::lock_guard guard(s.lock);
    auto it = s.icons.find(icon.value);
    if (it == s.icons.end()) return false;
    read(it->second);
    return true;
}

}  // namespace

bool Describe(HICON icon, Identity* identity) {
    // System icons are described from the table without decoding them: IDI_ERROR gives
    // "user32.dll,-32513" and "IDI_ERROR". For an unknown handle *identity is left as it was.
    if (const SystemImage* image = System(icon.value)) {
        *identity = {"user32.dll,-" + std::to_string(image->id), image->name};
        return true;
    }
    return ReadLoaded(icon, [&](const Loaded& loaded) { *identity = loaded.identity; });
}

HICON NewIcon(Picture picture, Identity identity, bool cursor) {
    // `shared` and `blob` keep their defaults, so DestroyIcon can free the icon and no module's
    // unloading touches it.
    Loaded icon;
    icon.identity = std::move(identity);
    icon.cursor = cursor;
    icon.picture = std::move(picture);
    return HICON(Add(std::move(icon)));
}

HICON NewIconFromImage(images::Image image, POINT hotspot, bool cursor) {
    Picture picture;
    picture.image = std::move(image);
    picture.hotspotX = hotspot.x;
    picture.hotspotY = hotspot.y;
    return NewIcon(std::move(picture), Identity(), cursor);
}

bool IconPixels(HICON icon, images::Image* out) {
    // The first request for a system icon's pixels may decode it here; other icons were decoded
    // when they were made.
    if (System(icon.value)) {
        *out = SystemPicture(icon.value).image;
        return true;
    }
    return ReadLoaded(icon, [&](const Loaded& loaded) { *out = loaded.picture.image; });
}

bool IconHotspot(HICON icon, POINT* out) {
    Picture picture;
    bool cursor = false;
    if (const SystemImage* image = System(icon.value)) {
        picture = SystemPicture(icon.value);
        cursor = image->cursor;
    } else if (!ReadLoaded(icon, [&](const Loaded& loaded) {
                   picture = loaded.picture;
                   cursor = loaded.cursor;
               })) {
        return false;
    }
    // An icon's stored hot spot is ignored in favour of the centre, rounded down: 32 x 32 gives
    // (16, 16), a width of 15 gives 7.
    if (cursor)
        *out = {picture.hotspotX, picture.hotspotY};
    else
        *out = {picture.image.width / 2, picture.image.height / 2};
    return true;
}

}  // namespace qw::icons

namespace qw::images {

// A request is settled by the first step that fits: a file, a fixed system handle, a shared image
// already loaded, and only then a search and decoding.
HICON LoadIconImage(HINSTANCE module, LPCSTR name, bool cursor, int cx, int cy, UINT flags) {
    using namespace icons;
    if (name == nullptr) return Fail<HICON>(ERROR_INVALID_PARAMETER);
    if (flags & LR_LOADFROMFILE) return FromFile(name, cursor, cx, cy, flags);
    std::optional<ResId> id = resources::ResIdFromArgument(name);
    const SystemImage* system = nullptr;
    if (!module) {
        uint32_t systemHandle = 0;
        // Without a module only the numbers in kSystem exist; a text or another number fails here.
        system = id ? SystemByNumber(cursor, *id, &systemHandle) : nullptr;
        if (system == nullptr) return Fail<HICON>(ERROR_RESOURCE_NAME_NOT_FOUND);
        const int metric = cursor ? kCursorSize : kIconSize;
        // A shared request at the system's size needs no decoding yet; SystemPicture does that
        // when the pixels are wanted. Another size, or a request without LR_SHARED, goes on and
        // gets a handle of its own.
        if ((flags & LR_SHARED) && (cx == 0 || cx == metric) && (cy == 0 || cy == metric))
            return HICON(systemHandle);
    }
    State& s = state();
    // The size asked for is part of the key, so shared 16 x 16 and 32 x 32 requests for one icon
    // give two handles.
    const SharedKey key{
        module.value, cursor, id ? id->number : WORD(0), id ? id->text : std::u16string(), cx, cy};
    if ((flags & LR_SHARED) && id) {
        // Windows loads a shared image once and gives the same handle again (while its
        // module stays: an unloaded module's shared images are forgotten).
        std::lock_guard guard(s.lock);
        auto it = s.shared.find(key);
        if (it != s.shared.end()) return HICON(it->second);
    }
    const HMODULE source = module ? module : resources::SystemResources();
    // Only a call with a module gets here, since one without has already failed on an empty id.
    if (!id) {
        resources::Found none;  // a name no module has: the error says what it has
        return Fail<HICON>(
            resources::Find(source, ResId::Number(cursor ? 12 : 14), id, std::nullopt, &none));
    }
    Group group;
    const void* blob = nullptr;
    if (DWORD error = FindGroup(source, cursor, *id, &group, &blob)) return Fail<HICON>(error);
    Loaded icon;
    icon.cursor = cursor;
    if (DWORD error = Render(group, cx, cy, flags, &icon.picture)) return Fail<HICON>(error);
    if (system) {
        icon.identity = {"user32.dll,-" + std::to_string(system->id), system->name};
    } else if (id->IsNumber()) {
        icon.identity.source = FileName(module) + ",-" + std::to_string(id->number);
    } else {
        // Cut to the longest name an Identity may have; the same cut text serves in both fields.
        std::string text = codepage::WideToAnsi(id->text).substr(0, kMaxName);
        icon.identity = {FileName(module) + "," + text, text};
    }
    icon.shared = (flags & LR_SHARED) != 0;
    icon.blob = module ? blob : nullptr;  // the system's stay
    uint32_t handle = NewUserHandle();
    // The lock was free during decoding, so the key is tried again. The thread that enters it
    // first wins; the other drops its picture, leaves its new handle number unused and returns the
    // winner's handle.
    std::lock_guard guard(s.lock);
    if (icon.shared) {
        auto [it, added] = s.shared.emplace(key, handle);
        if (!added) return HICON(it->second);  // another thread was first
    }
    s.icons.emplace(handle, std::move(icon));
    return HICON(handle);
}

}  // namespace qw::images

using namespace qw;

// With LR_SHARED, repeated calls for one resource give the same handle, and DestroyIcon leaves it
// alone.
HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
    return images::LoadIconImage(hInstance, lpIconName, false, images::kIconSize, images::kIconSize,
                                 LR_SHARED);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
    return images::LoadIconImage(hInstance, lpCursorName, true, images::kCursorSize,
                                 images::kCursorSize, LR_SHARED);
}

HICON WINAPI CopyIcon(HICON hIcon) {
    icons::Loaded copy;
    // This branch stays outside the lock because SystemPicture takes it itself. In the other
    // branch the guard ends with its block, before Add locks again.
    if (icons::System(hIcon.value)) {
        icons::Describe(hIcon, &copy.identity);
        copy.cursor = icons::System(hIcon.value)->cursor;
        copy.picture = icons::SystemPicture(hIcon.value);
    } else {
        icons::State& s = icons::state();
        std::lock_guard guard(s.lock);
        auto it = s.icons.find(hIcon.value);
        if (it == s.icons.end()) return icons::Fail<HICON>(ERROR_INVALID_CURSOR_HANDLE);
        copy = it->second;
        // The copy has its own pixels and no tie to the module, so it outlives the module and
        // DestroyIcon can free it.
        copy.shared = false;
        copy.blob = nullptr;
    }
    return HICON(icons::Add(std::move(copy)));
}

// Windows destroys only icons made for the caller (copies, LoadImageA without LR_SHARED,
// extracted ones); for a shared or system icon the call succeeds and changes nothing.
BOOL WINAPI DestroyIcon(HICON hIcon) {
    if (icons::System(hIcon.value)) return TRUE;
    icons::State& s = icons::state();
    std::lock_guard guard(s.lock);
    auto it = s.icons.find(hIcon.value);
    if (it == s.icons.end()) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    // Erasing a shared icon would leave its key in `shared` pointing at a handle that is gone.
    if (!it->second.shared) s.icons.erase(it);
    return TRUE;
}

BOOL WINAPI DestroyCursor(HCURSOR hCursor) {
    // Cursors live in the same table as icons, so one function serves both.
    return DestroyIcon(hCursor);
}
