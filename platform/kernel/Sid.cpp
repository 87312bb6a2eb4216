#include "kernel/Sid.h"

#include <errhandlingapi.h>
#include <winerror.h>

#include <cstdlib>
#include <cstring>

#include "kernel/MachineFacts.h"

namespace qw::security {
namespace {

bool Valid(const void* sid) {
    if (sid == nullptr) return false;
    const auto* s = static_cast<const SID*>(sid);
    return s->Revision == SID_REVISION && s->SubAuthorityCount <= SID_MAX_SUB_AUTHORITIES;
}

DWORD Length(const void* sid) {
    return 8 + 4 * static_cast<const SID*>(sid)->SubAuthorityCount;
}

}  // namespace

Sid::Sid(uint64_t authority, std::initializer_list<DWORD> subAuthorities)
    : authority_(authority), subs_(subAuthorities) {}

Sid::Sid(uint64_t authority, std::vector<DWORD> subAuthorities)
    : authority_(authority), subs_(std::move(subAuthorities)) {}

std::optional<Sid> Sid::FromBinary(const void* sid) {
    if (!Valid(sid)) return std::nullopt;
    const auto* s = static_cast<const SID*>(sid);
    uint64_t authority = 0;
    for (BYTE b : s->IdentifierAuthority.Value) authority = authority << 8 | b;
    std::vector<DWORD> subs(s->SubAuthorityCount);
    std::memcpy(subs.data(), reinterpret_cast<const BYTE*>(sid) + 8, 4 * subs.size());
    return Sid(authority, std::move(subs));
}

void Sid::WriteTo(void* out) const {
    BYTE* p = static_cast<BYTE*>(out);
    p[0] = SID_REVISION;
    p[1] = static_cast<BYTE>(subs_.size());
    // The authority is big-endian, the sub-authorities are in machine order.
    for (int i = 0; i < 6; ++i) p[2 + i] = static_cast<BYTE>(authority_ >> (8 * (5 - i)));
    std::memcpy(p + 8, subs_.data(), 4 * subs_.size());
}

std::string Sid::ToString() const {
    std::string text = "S-1-" + std::to_string(authority_);
    for (DWORD s : subs_) text += "-" + std::to_string(s);
    return text;
}

Sid Builtin(DWORD rid) {
    return Sid(kNtAuthority, {SECURITY_BUILTIN_DOMAIN_RID, rid});
}

Sid MachineDomain() {
    return Sid(kNtAuthority, {SECURITY_NT_NON_UNIQUE, 2052111302, 1450960922, 1801674531});
}

Sid MachineAccount(DWORD rid) {
    std::vector<DWORD> subs = MachineDomain().SubAuthorities();
    subs.push_back(rid);
    return Sid(kNtAuthority, std::move(subs));
}

}  // namespace qw::security

using qw::security::Sid;

BOOL WINAPI AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY pIdentifierAuthority,
                                     BYTE nSubAuthorityCount, DWORD nSubAuthority0,
                                     DWORD nSubAuthority1, DWORD nSubAuthority2,
                                     DWORD nSubAuthority3, DWORD nSubAuthority4,
                                     DWORD nSubAuthority5, DWORD nSubAuthority6,
                                     DWORD nSubAuthority7, PSID* pSid) {
    if (!qw::CurrentOsVersion().nt) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return FALSE;
    }
    if (pIdentifierAuthority == nullptr || pSid == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    // Windows takes at most eight sub-authorities here.
    if (nSubAuthorityCount > 8) {
        SetLastError(ERROR_INVALID_SID);
        return FALSE;
    }
    const DWORD all[8] = {nSubAuthority0, nSubAuthority1, nSubAuthority2, nSubAuthority3,
                          nSubAuthority4, nSubAuthority5, nSubAuthority6, nSubAuthority7};
    auto* sid = static_cast<SID*>(std::malloc(8 + 4 * nSubAuthorityCount));
    if (sid == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    sid->Revision = SID_REVISION;
    sid->SubAuthorityCount = nSubAuthorityCount;
    sid->IdentifierAuthority = *pIdentifierAuthority;
    std::memcpy(reinterpret_cast<BYTE*>(sid) + 8, all, 4 * nSubAuthorityCount);
    *pSid = sid;
    return TRUE;
}

PVOID WINAPI FreeSid(PSID pSid) {
    std::free(pSid);
    return nullptr;
}

BOOL WINAPI EqualSid(PSID pSid1, PSID pSid2) {
    // Windows clears the last error, so that a caller can tell "different" from a failure.
    SetLastError(ERROR_SUCCESS);
    if (!qw::security::Valid(pSid1) || !qw::security::Valid(pSid2)) return FALSE;
    DWORD length = qw::security::Length(pSid1);
    return length == qw::security::Length(pSid2) && std::memcmp(pSid1, pSid2, length) == 0;
}
