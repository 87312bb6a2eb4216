// Path names: the full path, and the long form of an existing path.
#include <errhandlingapi.h>
#include <fileapi.h>
#include <winerror.h>

#include <cstring>

#include "kernel/ShortName.h"
#include "kernel/WinPath.h"

namespace {

DWORD Fail(DWORD error) {
    SetLastError(error);
    return 0;
}

// Copies a result as these functions do: with room for it and its terminator, the
// length without the terminator; else nothing, and the size needed with it.
DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD size) {
    if (buffer == nullptr || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Rewrites each name of an existing path into its long form, keeping the rest of
// the caller's text (drive, separators, "." and ".."; a relative path stays
// relative). Only names that may be 8.3 names are replaced; a longer name stays as
// given, as on Windows.
DWORD LongForm(LPCSTR path, LPSTR buffer, DWORD size) {
    if (path == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    std::string in = path;
    if (in.empty()) return Fail(ERROR_PATH_NOT_FOUND);
    qw::paths::Resolved whole;
    DWORD error = 0;
    if (!qw::paths::Resolve(in, &whole, &error)) return Fail(error);
    if (!whole.exists) return Fail(ERROR_FILE_NOT_FOUND);

    std::string out;
    size_t i = 0;
    if (in.size() >= 2 && in[1] == ':') {
        out = in.substr(0, 2);
        i = 2;
    }
    while (i < in.size()) {
        if (IsSeparator(in[i])) {
            out += in[i++];
            continue;
        }
        size_t end = i;
        while (end < in.size() && !IsSeparator(in[end])) ++end;
        std::string name = in.substr(i, end - i);
        std::string replacement = name;
        if (name != "." && name != "..") {
            qw::paths::Resolved here;
            if (!qw::paths::Resolve(in.substr(0, end), &here, &error)) return Fail(error);
            if (!here.exists) return Fail(ERROR_FILE_NOT_FOUND);
            if (!here.IsRoot()) {
                std::string host = here.host.filename().string();
                for (const auto& e : qw::shortnames::ListFolder(here.host.parent_path())) {
                    if (e.host != host) continue;
                    if (qw::shortnames::IsValid83(name)) replacement = e.name;
                    break;
                }
            }
        }
        out += replacement;
        i = end;
    }
    return CopyOut(out, buffer, size);
}

}  // namespace

DWORD WINAPI GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer,
                              LPSTR* lpFilePart) {
    if (lpFileName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    std::string_view name = lpFileName;
    if (name.empty()) return Fail(ERROR_INVALID_NAME);
    if (name.size() >= MAX_PATH) return Fail(ERROR_FILENAME_EXCED_RANGE);
    std::string full = qw::paths::FullPath(name);
    DWORD result = CopyOut(full, lpBuffer, nBufferLength);
    if (result < nBufferLength && lpFilePart != nullptr) {
        // The file part is the last name; a path ending in '\' has none.
        size_t slash = full.rfind('\\');
        *lpFilePart =
            full.back() == '\\' || slash == std::string::npos ? nullptr : lpBuffer + slash + 1;
    }
    return result;
}

DWORD WINAPI GetLongPathNameA(LPCSTR lpszShortPath, LPSTR lpszLongPath, DWORD cchBuffer) {
    return LongForm(lpszShortPath, lpszLongPath, cchBuffer);
}
