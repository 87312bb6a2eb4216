// Texts handed across the scheduler's interfaces: copies in task memory that the caller
// frees with CoTaskMemFree, and the wide texts a caller passes in.
#pragma once

#include <objbase.h>

#include <string>

namespace qw::tasks::scheduler {

// *out = a task-memory copy of `text`; E_POINTER without `out`, E_OUTOFMEMORY.
HRESULT CopyOut(const std::u16string& text, LPWSTR* out);

// The text a caller passed (null as empty).
inline std::u16string In(LPCWSTR text) {
    return text ? std::u16string(text) : std::u16string();
}

// A task's name from a name the caller gives: without a trailing ".job" (any case).
std::u16string TaskName(LPCWSTR name);

}  // namespace qw::tasks::scheduler
