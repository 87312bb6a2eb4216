// Image lists: icons of one size kept as the list's own copies, drawn by index.
#include <commctrl.h>
#include <errhandlingapi.h>
#include <winerror.h>

#include <vector>

// Holds icons in a vector whose position is the image index that callers use.
// ImageList_ReplaceIcon stores its own copy of the icon it is given, so the caller keeps its
// handle, and ImageList_Destroy frees the copies before the list itself. Drawing stretches the
// stored icon to the size set at creation.
struct _IMAGELIST {
    int cx = 0, cy = 0;
    UINT flags = 0;
    std::vector<HICON> icons;
};

HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow) {
    if (cx <= 0 || cy <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* list = new _IMAGELIST;
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    // Reserves room and adds no images: after a cInitial of 4 the count is still 0.
    list->icons.reserve(static_cast<size_t>(cInitial > 0 ? cInitial : 0));
    return list;
}

BOOL WINAPI ImageList_Destroy(HIMAGELIST himl) {
    if (himl == nullptr) return FALSE;
    for (HICON icon : himl->icons) DestroyIcon(icon);
    delete himl;
    return TRUE;
}

int WINAPI ImageList_GetImageCount(HIMAGELIST himl) {
    return himl ? static_cast<int>(himl->icons.size()) : 0;
}

int WINAPI ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon) {
    if (himl == nullptr || !hicon) return -1;
    int count = static_cast<int>(himl->icons.size());
    if (i < -1 || i >= count) return -1;
    // Copied before the old icon is destroyed, so a failed copy leaves the slot as it was.
    HICON copy = CopyIcon(hicon);
    if (!copy) return -1;
    // With three icons held, -1 appends and returns 3, the new index.
    if (i == -1) {
        himl->icons.push_back(copy);
        return count;
    }
    DestroyIcon(himl->icons[static_cast<size_t>(i)]);
    himl->icons[static_cast<size_t>(i)] = copy;
    return i;
}

BOOL WINAPI ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle) {
    if (himl == nullptr || i < 0 || i >= static_cast<int>(himl->icons.size())) return FALSE;
    return DrawIconEx(hdcDst, x, y, himl->icons[static_cast<size_t>(i)], himl->cx, himl->cy, 0,
                      HBRUSH(), DI_NORMAL);
}

BOOL WINAPI ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
    if (himl == nullptr || cx == nullptr || cy == nullptr) return FALSE;
    *cx = himl->cx;
    *cy = himl->cy;
    return TRUE;
}
