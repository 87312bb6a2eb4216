// ExtractIconA, ExtractIconExA and SHDefExtractIconA: icons read from a file without
// running it. A program or library is our ELF, its compiled resources in the ".qwrsrc"
// section (cmake/Resources.cmake); its icons are its RT_GROUP_ICON resources in the order
// of its resource directory, so index i is the i-th and -N the one numbered N. An .ico
// file has one icon, index 0. Every icon made here is the caller's (DestroyIcon).
#include <errhandlingapi.h>
#include <shellapi.h>
#include <shlobj.h>
#include <winerror.h>
#include <winuser.h>

#include <algorithm>
#include <string>

#include "kernel/CodePage.h"
#include "kernel/IconGroup.h"
#include "kernel/Icons.h"
#include "kernel/ImageLoad.h"
#include "kernel/ResFormat.h"
#include "kernel/ResourceFiles.h"

namespace qw::icons {
namespace {

using resources::ResEntry;
using resources::ResId;

struct FileIcons {
    resources::FileContents contents;     // an icon file, or a module's .res bytes
    std::vector<ResEntry> entries;        // a module's
    std::vector<const ResEntry*> groups;  // its RT_GROUP_ICON, in directory order
    bool iconFile = false;
    std::string fileName;

    UINT Count() const { return iconFile ? 1 : static_cast<UINT>(groups.size()); }
};

enum class Opened { Ok, Unreadable, NotIcons };

Opened Open(LPCSTR path, FileIcons* icons) {
    DWORD error = 0;
    if (!resources::ReadResourceFile(path, &icons->contents, &error)) {
        SetLastError(error);
        return Opened::Unreadable;
    }
    std::string name = path;
    size_t slash = name.find_last_of("\\/:");
    icons->fileName = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::vector<uint8_t>& bytes = icons->contents.bytes;
    switch (icons->contents.kind) {
        case resources::FileKind::IconFile:
            icons->iconFile = true;
            return Opened::Ok;
        case resources::FileKind::Module:
            break;
        default:
            return Opened::NotIcons;
    }
    if (!resources::ReadRes(bytes.data(), bytes.size(), &icons->entries)) icons->entries.clear();
    for (const ResEntry& e : icons->entries) {
        if (e.type != ResId::Number(14)) continue;
        bool seen = std::any_of(icons->groups.begin(), icons->groups.end(),
                                [&](const ResEntry* g) { return g->name == e.name; });
        if (!seen) icons->groups.push_back(&e);
    }
    std::stable_sort(icons->groups.begin(), icons->groups.end(),
                     [](const ResEntry* a, const ResEntry* b) {
                         return resources::DirectoryOrder(a->name, b->name);
                     });
    return Opened::Ok;
}

// The group at `index` (position, or -N for number N) and its identity's source.
bool GroupAt(const FileIcons& icons, int index, Group* group, Identity* identity) {
    if (icons.iconFile) {
        if (index != 0) return false;
        identity->source = icons.fileName + ",0";
        return GroupFromFile(icons.contents.bytes.data(), icons.contents.bytes.size(), group);
    }
    const ResEntry* chosen = nullptr;
    if (index >= 0) {
        if (static_cast<size_t>(index) < icons.groups.size())
            chosen = icons.groups[static_cast<size_t>(index)];
    } else if (index >= -0xFFFF) {
        for (const ResEntry* g : icons.groups)
            if (g->name == ResId::Number(static_cast<WORD>(-index))) chosen = g;
    }
    if (chosen == nullptr) return false;
    if (chosen->name.IsNumber()) {
        identity->source = icons.fileName + ",-" + std::to_string(chosen->name.number);
    } else {
        identity->name = codepage::WideToAnsi(chosen->name.text).substr(0, kMaxName);
        identity->source = icons.fileName + "," + identity->name;
    }
    auto image = [&](WORD id, const uint8_t** data, size_t* size) {
        for (const ResEntry& e : icons.entries)
            if (e.type == ResId::Number(3) && e.name == ResId::Number(id)) {
                *data = e.data;
                *size = e.size;
                return true;
            }
        return false;
    };
    return GroupFromDirectory(chosen->data, chosen->size, false, image, group);
}

// The icon at `index` at size x size; null when the file has none there.
HICON Extract(const FileIcons& icons, int index, int size) {
    Group group;
    Identity identity;
    if (!GroupAt(icons, index, &group, &identity)) return HICON();
    const Candidate* chosen = Choose(group, size, size);
    Picture picture;
    if (chosen == nullptr || !Decode(*chosen, size, size, &picture)) return HICON();
    return NewIcon(std::move(picture), std::move(identity), group.cursor);
}

}  // namespace
}  // namespace qw::icons

using namespace qw;
using namespace qw::icons;

// Index -1 (as UINT) asks for the number of icons. A file that is no program, library or
// icon file gives (HICON)1, as Windows says.
HICON WINAPI ExtractIconA(HINSTANCE hInst, LPCSTR pszExeFileName, UINT nIconIndex) {
    FileIcons icons;
    switch (Open(pszExeFileName, &icons)) {
        case Opened::Unreadable:
            return HICON();
        case Opened::NotIcons:
            return HICON(1);
        case Opened::Ok:
            break;
    }
    if (nIconIndex == static_cast<UINT>(-1)) return HICON(icons.Count());
    return Extract(icons, static_cast<int>(nIconIndex), images::kIconSize);
}

// Index -1 with both arrays null asks for the number of icons; otherwise up to nIcons
// icons from nIconIndex on (one, for -N), large at the system's icon size and small at
// the small icon size. The result is the number of icons extracted.
UINT WINAPI ExtractIconExA(LPCSTR lpszFile, int nIconIndex, HICON* phiconLarge, HICON* phiconSmall,
                           UINT nIcons) {
    FileIcons icons;
    if (Open(lpszFile, &icons) != Opened::Ok) return 0;
    if (nIconIndex == -1 && phiconLarge == nullptr && phiconSmall == nullptr) return icons.Count();
    if (nIconIndex < 0) nIcons = std::min<UINT>(nIcons, 1);
    UINT extracted = 0;
    for (UINT i = 0; i < nIcons; ++i) {
        int index = nIconIndex < 0 ? nIconIndex : nIconIndex + static_cast<int>(i);
        HICON large = phiconLarge ? Extract(icons, index, images::kIconSize) : HICON();
        HICON small = phiconSmall ? Extract(icons, index, images::kSmallIconSize) : HICON();
        if (phiconLarge) phiconLarge[i] = large;
        if (phiconSmall) phiconSmall[i] = small;
        if (!large && !small) break;
        ++extracted;
    }
    return extracted;
}

HRESULT WINAPI SHDefExtractIconA(LPCSTR pszIconFile, int iIndex, UINT uFlags, HICON* phiconLarge,
                                 HICON* phiconSmall, UINT nIconSize) {
    if (uFlags & GIL_SIMULATEDOC) return E_NOTIMPL;  // no document icon to draw over
    FileIcons icons;
    switch (Open(pszIconFile, &icons)) {
        case Opened::Unreadable:
            return E_FAIL;
        case Opened::NotIcons:
            return S_FALSE;
        case Opened::Ok:
            break;
    }
    int large = LOWORD(nIconSize) ? LOWORD(nIconSize) : images::kIconSize;
    int small = HIWORD(nIconSize) ? HIWORD(nIconSize) : images::kSmallIconSize;
    if (large > images::kMaxSide || small > images::kMaxSide) return E_OUTOFMEMORY;
    HICON bigIcon = phiconLarge ? Extract(icons, iIndex, large) : HICON();
    HICON smallIcon = phiconSmall ? Extract(icons, iIndex, small) : HICON();
    if ((phiconLarge && !bigIcon) || (phiconSmall && !smallIcon)) {
        if (bigIcon) DestroyIcon(bigIcon);
        if (smallIcon) DestroyIcon(smallIcon);
        return S_FALSE;
    }
    if (phiconLarge) *phiconLarge = bigIcon;
    if (phiconSmall) *phiconSmall = smallIcon;
    return S_OK;
}
