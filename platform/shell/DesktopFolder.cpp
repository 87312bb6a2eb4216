// SHGetDesktopFolder: the desktop folder, whose items are file-system paths given by their
// Windows names, and the icon extractor it hands out for a file.
#include <errhandlingapi.h>
#include <fileapi.h>
#include <shlobj.h>

#include <atomic>
#include <cstring>
#include <string>

#include "kernel/CodePage.h"
#include "kernel/Unsupported.h"
#include "shell/ItemIds.h"

namespace qw::shell {
namespace {

template <class I>
class Counted : public I {
public:
    virtual ~Counted() = default;
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG n = --refs_;
        if (n == 0) delete this;
        return n;
    }
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (ppv == nullptr) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, Iid())) {
            *ppv = static_cast<I*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }

protected:
    virtual const IID& Iid() const = 0;

private:
    std::atomic<ULONG> refs_{1};
};

HRESULT NotOffered(const char* what) {
    UnsupportedError(std::string("IShellFolder::") + what + " of the desktop folder");
    return E_NOTIMPL;
}

// A file's icons, read from the file without loading it.
class FileIcon final : public Counted<IExtractIconA> {
public:
    explicit FileIcon(std::string path) : path_(std::move(path)) {}

    STDMETHODIMP GetIconLocation(UINT uFlags, PSTR pszIconFile, UINT cchMax, int* piIndex,
                                 UINT* pwFlags) override {
        if (pszIconFile == nullptr || piIndex == nullptr || pwFlags == nullptr) return E_POINTER;
        if (cchMax < path_.size() + 1) return E_INVALIDARG;
        std::memcpy(pszIconFile, path_.c_str(), path_.size() + 1);
        *piIndex = 0;
        *pwFlags = GIL_PERINSTANCE;
        return S_OK;
    }

    // As the shell does for a file: the icon at that position of the file named.
    STDMETHODIMP Extract(PCSTR pszFile, UINT nIconIndex, HICON* phiconLarge, HICON* phiconSmall,
                         UINT nIconSize) override {
        return SHDefExtractIconA(pszFile, int(nIconIndex), 0, phiconLarge, phiconSmall, nIconSize);
    }

protected:
    const IID& Iid() const override { return IID_IExtractIconA; }

private:
    std::string path_;
};

class DesktopFolder final : public Counted<IShellFolder> {
public:
    STDMETHODIMP ParseDisplayName(HWND, IBindCtx*, LPWSTR pszDisplayName, ULONG* pchEaten,
                                  PIDLIST_RELATIVE* ppidl, ULONG* pdwAttributes) override {
        if (ppidl == nullptr) return E_INVALIDARG;
        *ppidl = nullptr;
        if (pszDisplayName == nullptr) return E_INVALIDARG;
        bool ok = true;
        std::u16string_view wide(pszDisplayName);
        std::string path = codepage::WideToAnsi(wide, &ok);
        if (!ok || path.empty()) return E_INVALIDARG;
        DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return HRESULT_FROM_WIN32(GetLastError());
        *ppidl = MakePathItem(path);
        if (*ppidl == nullptr) return E_OUTOFMEMORY;
        if (pchEaten) *pchEaten = ULONG(wide.size());
        if (pdwAttributes) {
            ULONG have = SFGAO_FILESYSTEM;
            if (attributes & FILE_ATTRIBUTE_DIRECTORY) have |= SFGAO_FOLDER;
            *pdwAttributes &= have;
        }
        return S_OK;
    }

    STDMETHODIMP GetUIObjectOf(HWND, UINT cidl, PCUITEMID_CHILD_ARRAY apidl, REFIID riid, UINT*,
                               void** ppv) override {
        if (ppv == nullptr) return E_POINTER;
        *ppv = nullptr;
        if (!IsEqualIID(riid, IID_IExtractIconA)) return E_NOINTERFACE;
        if (cidl != 1 || apidl == nullptr) return E_INVALIDARG;
        std::optional<std::string> path = PathOfItem(apidl[0]);
        if (!path) return E_INVALIDARG;
        *ppv = static_cast<IExtractIconA*>(new FileIcon(*path));
        return S_OK;
    }

    STDMETHODIMP EnumObjects(HWND, SHCONTF, IEnumIDList** ppenumIDList) override {
        if (ppenumIDList) *ppenumIDList = nullptr;
        return NotOffered("EnumObjects");
    }
    STDMETHODIMP BindToObject(PCUIDLIST_RELATIVE, IBindCtx*, REFIID, void** ppv) override {
        if (ppv) *ppv = nullptr;
        return NotOffered("BindToObject");
    }
    STDMETHODIMP BindToStorage(PCUIDLIST_RELATIVE, IBindCtx*, REFIID, void** ppv) override {
        if (ppv) *ppv = nullptr;
        return NotOffered("BindToStorage");
    }
    STDMETHODIMP CompareIDs(LPARAM, PCUIDLIST_RELATIVE, PCUIDLIST_RELATIVE) override {
        return NotOffered("CompareIDs");
    }
    STDMETHODIMP CreateViewObject(HWND, REFIID, void** ppv) override {
        if (ppv) *ppv = nullptr;
        return NotOffered("CreateViewObject");
    }
    STDMETHODIMP GetAttributesOf(UINT, PCUITEMID_CHILD_ARRAY, SFGAOF*) override {
        return NotOffered("GetAttributesOf");
    }
    STDMETHODIMP GetDisplayNameOf(PCUITEMID_CHILD, SHGDNF, STRRET*) override {
        return NotOffered("GetDisplayNameOf");
    }
    STDMETHODIMP SetNameOf(HWND, PCUITEMID_CHILD, LPCWSTR, SHGDNF, PITEMID_CHILD* out) override {
        if (out) *out = nullptr;
        return NotOffered("SetNameOf");
    }

protected:
    const IID& Iid() const override { return IID_IShellFolder; }
};

}  // namespace
}  // namespace qw::shell

HRESULT WINAPI SHGetDesktopFolder(IShellFolder** ppshf) {
    if (ppshf == nullptr) return E_INVALIDARG;
    *ppshf = new qw::shell::DesktopFolder;
    return S_OK;
}
