#include "tasks/scheduler/WideText.h"

#include <cstring>

#include "kernel/CodePage.h"

namespace qw::tasks::scheduler {

HRESULT CopyOut(const std::u16string& text, LPWSTR* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
    if (!copy) return E_OUTOFMEMORY;
    std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    *out = copy;
    return S_OK;
}

std::u16string TaskName(LPCWSTR name) {
    std::u16string text = In(name);
    if (text.size() > 4 &&
        codepage::FoldWide(text.substr(text.size() - 4)) == codepage::FoldWide(u".job"))
        text.resize(text.size() - 4);
    return text;
}

}  // namespace qw::tasks::scheduler
