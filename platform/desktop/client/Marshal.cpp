#include "desktop/client/Marshal.h"

#include <errhandlingapi.h>
#include <winerror.h>

#include <algorithm>
#include <cstring>

#include "kernel/Hex.h"
#include "kernel/Unsupported.h"

namespace qw::desktop::marshal {
namespace {
// A WM_GETTEXT answer larger than this is cut; a frame must stay well below 1 MiB.
constexpr size_t kMaxText = 512 * 1024;
}  // namespace

bool Pack(UINT msg, WPARAM wParam, LPARAM lParam, bool sameProcess, std::string* data) {
    data->clear();
    switch (KindOf(msg)) {
        case Kind::None:
            return true;
        case Kind::TextIn: {
            const char* text = reinterpret_cast<const char*>(lParam);
            if (text == nullptr) return true;  // empty data: a null pointer
            data->push_back('\1');
            data->append(text, std::min(std::strlen(text), kMaxText));
            return true;
        }
        case Kind::TextOut:
            return true;
        case Kind::CopyData: {
            const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (cds == nullptr) return true;
            if (cds->cbData > kMaxText || (cds->cbData > 0 && cds->lpData == nullptr)) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return false;
            }
            uint64_t tag = cds->dwData;
            data->append(reinterpret_cast<const char*>(&tag), sizeof tag);
            data->append(static_cast<const char*>(cds->lpData), cds->cbData);
            return true;
        }
        case Kind::NotMarshalled:
            if (sameProcess) return true;
            qw::RefuseUnsupported("message " + qw::Hex(msg) + " with pointers to another process");
            return false;
    }
    return true;
}

bool Unpack(UINT msg, WPARAM wParam, LPARAM lParam, const std::string& data, Unpacked* out) {
    out->wParam = wParam;
    out->lParam = lParam;
    switch (KindOf(msg)) {
        case Kind::None:
        case Kind::NotMarshalled:
            return true;
        case Kind::TextIn:
            if (data.empty()) {
                out->lParam = 0;
                return true;
            }
            if (data[0] != '\1') return false;
            out->storage.assign(data, 1);
            out->lParam = reinterpret_cast<LPARAM>(out->storage.c_str());
            return true;
        case Kind::TextOut: {
            size_t capacity = std::min<size_t>(wParam, kMaxText);
            out->wParam = capacity;
            out->storage.assign(capacity + 1, '\0');
            out->lParam = reinterpret_cast<LPARAM>(out->storage.data());
            return true;
        }
        case Kind::CopyData:
            if (data.empty()) {
                out->lParam = 0;
                return true;
            }
            if (data.size() < sizeof(uint64_t)) return false;
            uint64_t tag;
            std::memcpy(&tag, data.data(), sizeof tag);
            out->storage.assign(data, sizeof tag);
            out->copyData.dwData = static_cast<ULONG_PTR>(tag);
            out->copyData.cbData = static_cast<DWORD>(out->storage.size());
            out->copyData.lpData = out->storage.empty() ? nullptr : out->storage.data();
            out->lParam = reinterpret_cast<LPARAM>(&out->copyData);
            return true;
    }
    return true;
}

std::string PackResult(UINT msg, const Unpacked& unpacked, LRESULT result) {
    if (KindOf(msg) != Kind::TextOut || unpacked.wParam == 0) return {};
    const std::string& s = unpacked.storage;
    size_t len = strnlen(s.data(), unpacked.wParam);
    return std::string(s.data(), len);
}

void UnpackResult(UINT msg, WPARAM wParam, LPARAM lParam, const std::string& data,
                  LRESULT* result) {
    if (KindOf(msg) != Kind::TextOut) return;
    char* buffer = reinterpret_cast<char*>(lParam);
    if (buffer == nullptr || wParam == 0) {
        *result = 0;
        return;
    }
    size_t n = std::min<size_t>(data.size(), wParam - 1);
    std::memcpy(buffer, data.data(), n);
    buffer[n] = '\0';
    *result = static_cast<LRESULT>(n);
}

}  // namespace qw::desktop::marshal
