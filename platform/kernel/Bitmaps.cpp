// Bitmaps from resources and files: LoadBitmapA and the bitmap side of LoadImageA. The
// kernel keeps their pixels until the drawing layer takes them over (kernel/BitmapImage.h).
#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser.h>

#include <map>
#include <mutex>
#include <tuple>

#include "kernel/BitmapImage.h"
#include "kernel/Dib.h"
#include "kernel/ImageLoad.h"
#include "kernel/ResourceDirectory.h"
#include "kernel/ResourceFiles.h"
#include "kernel/UserHandles.h"

namespace qw::bitmaps {
namespace {

struct Loaded {
    images::Image image;
    bool shared = false;
    const void* blob = nullptr;
};

using SharedKey = std::tuple<uint32_t, WORD, std::u16string, int, int>;

struct State {
    std::mutex lock;
    std::map<uint32_t, Loaded> bitmaps;
    std::map<SharedKey, uint32_t> shared;
};

void ForgetBlob(const void* blob);

State& state() {
    static State* s = [] {
        resources::OnUnregister(&ForgetBlob);
        return new State;
    }();
    return *s;
}

// A shared bitmap goes with its module, as a shared icon does.
void ForgetBlob(const void* blob) {
    State& s = state();
    std::lock_guard guard(s.lock);
    for (auto it = s.shared.begin(); it != s.shared.end();) {
        auto b = s.bitmaps.find(it->second);
        if (b != s.bitmaps.end() && b->second.blob == blob) {
            s.bitmaps.erase(b);
            it = s.shared.erase(it);
        } else {
            ++it;
        }
    }
}

HBITMAP Fail(DWORD error) {
    SetLastError(error);
    return HBITMAP();
}

HBITMAP Add(Loaded bitmap) {
    uint32_t handle = NewUserHandle();
    State& s = state();
    std::lock_guard guard(s.lock);
    s.bitmaps.emplace(handle, std::move(bitmap));
    return HBITMAP(handle);
}

}  // namespace

bool BitmapPixels(HBITMAP bitmap, images::Image* out) {
    State& s = state();
    std::lock_guard guard(s.lock);
    auto it = s.bitmaps.find(bitmap.value);
    if (it == s.bitmaps.end()) return false;
    *out = it->second.image;
    return true;
}

bool TakeBitmap(HBITMAP bitmap, images::Image* out, bool* shared) {
    State& s = state();
    std::lock_guard guard(s.lock);
    auto it = s.bitmaps.find(bitmap.value);
    if (it == s.bitmaps.end()) return false;
    *shared = it->second.shared;
    if (*shared) {
        *out = it->second.image;
    } else {
        *out = std::move(it->second.image);
        s.bitmaps.erase(it);
    }
    return true;
}

}  // namespace qw::bitmaps

namespace qw::images {

HBITMAP LoadBitmapImage(HINSTANCE module, LPCSTR name, int cx, int cy, UINT flags) {
    using namespace bitmaps;
    if (name == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    Loaded bitmap;
    resources::Found found;
    std::optional<resources::ResId> id;
    if (flags & LR_LOADFROMFILE) {
        resources::FileContents file;
        DWORD error = 0;
        if (!resources::ReadResourceFile(name, &file, &error)) return Fail(error);
        // BITMAPFILEHEADER: "BM", the file's size, two reserved words, the offset of the bits.
        if (file.kind != resources::FileKind::Bitmap ||
            !DecodeDib(file.bytes.data() + 14, file.bytes.size() - 14, DibUse::Bitmap,
                       &bitmap.image))
            return Fail(ERROR_INVALID_DATA);
    } else {
        HMODULE source = module ? module : resources::SystemResources();
        id = resources::ResIdFromArgument(name);
        if (DWORD error =
                resources::Find(source, resources::ResId::Number(2), id, std::nullopt, &found))
            return Fail(error);
        if (!DecodeDib(found.entry.data, found.entry.size, DibUse::Bitmap, &bitmap.image))
            return Fail(ERROR_INVALID_DATA);
    }
    if (cx > 0 || cy > 0)
        bitmap.image = Scaled(bitmap.image, cx > 0 ? cx : bitmap.image.width,
                              cy > 0 ? cy : bitmap.image.height);
    if (!(flags & LR_SHARED) || !id) return Add(std::move(bitmap));

    State& s = state();
    SharedKey key{module.value, id->number, id->text, cx, cy};
    std::lock_guard guard(s.lock);
    auto it = s.shared.find(key);
    if (it != s.shared.end()) return HBITMAP(it->second);
    bitmap.shared = true;
    bitmap.blob = module ? found.blob : nullptr;
    uint32_t handle = NewUserHandle();
    s.bitmaps.emplace(handle, std::move(bitmap));
    s.shared.emplace(key, handle);
    return HBITMAP(handle);
}

}  // namespace qw::images

HBITMAP WINAPI LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName) {
    return qw::images::LoadBitmapImage(hInstance, lpBitmapName, 0, 0, 0);
}
