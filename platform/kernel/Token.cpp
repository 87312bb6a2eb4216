// OpenProcessToken, GetTokenInformation and CheckTokenMembership.
#include "kernel/Token.h"

#include <errhandlingapi.h>
#include <winerror.h>

#include <cstdint>
#include <cstring>

#include "kernel/SystemFacts.h"

namespace qw::security {

bool TokenContents::Holds(const Sid& sid) const {
    if (sid == user) return true;
    for (const TokenGroup& g : groups)
        if (g.sid == sid && (g.attributes & SE_GROUP_ENABLED) &&
            !(g.attributes & SE_GROUP_USE_FOR_DENY_ONLY))
            return true;
    return false;
}

TokenContents LoggedOnUserToken() {
    constexpr DWORD kOn = SE_GROUP_MANDATORY | SE_GROUP_ENABLED_BY_DEFAULT | SE_GROUP_ENABLED;
    TokenContents t{MachineAccount(kUserRid), {}};
    const std::string group = ToLowerAscii(MachineConfigOrDefault().Text("user", "group"));
    t.groups.push_back({Sid(kWorldAuthority, {SECURITY_WORLD_RID}), kOn});
    // An administrator's token makes the Administrators group owner of new objects.
    if (group == "administrators")
        t.groups.push_back({Builtin(DOMAIN_ALIAS_RID_ADMINS), kOn | SE_GROUP_OWNER});
    if (group == "power users") t.groups.push_back({Builtin(DOMAIN_ALIAS_RID_POWER_USERS), kOn});
    t.groups.push_back({Builtin(DOMAIN_ALIAS_RID_USERS), kOn});
    t.groups.push_back({Sid(kNtAuthority, {SECURITY_INTERACTIVE_RID}), kOn});
    t.groups.push_back({Sid(kNtAuthority, {SECURITY_AUTHENTICATED_USER_RID}), kOn});
    return t;
}

}  // namespace qw::security

namespace {

using qw::security::Sid;
using qw::security::TokenContents;

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// The 98 family has no security: its advapi32 answers these calls with an error.
bool HasSecurity() {
    return qw::CurrentOsVersion().nt;
}

// The record and, behind it in the same buffer, the SIDs it points to.
class InformationWriter {
public:
    InformationWriter(BYTE* buffer, DWORD headerSize, const std::vector<const Sid*>& sids)
        : buffer_(buffer), next_(headerSize) {
        size_ = headerSize;
        for (const Sid* s : sids) size_ += s->Length();
    }
    DWORD Size() const { return size_; }
    PSID Place(const Sid& sid) {
        BYTE* at = buffer_ + next_;
        sid.WriteTo(at);
        next_ += sid.Length();
        return at;
    }

private:
    BYTE* buffer_;
    DWORD next_;
    DWORD size_;
};

BOOL QueryUser(const TokenContents& t, BYTE* buffer, DWORD length, PDWORD needed) {
    InformationWriter w(buffer, sizeof(TOKEN_USER), {&t.user});
    *needed = w.Size();
    if (buffer == nullptr || length < w.Size()) return Fail(ERROR_INSUFFICIENT_BUFFER);
    auto* info = reinterpret_cast<TOKEN_USER*>(buffer);
    info->User.Attributes = 0;
    info->User.Sid = w.Place(t.user);
    return TRUE;
}

BOOL QueryGroups(const TokenContents& t, BYTE* buffer, DWORD length, PDWORD needed) {
    std::vector<const Sid*> sids;
    for (const auto& g : t.groups) sids.push_back(&g.sid);
    DWORD header = static_cast<DWORD>(offsetof(TOKEN_GROUPS, Groups) +
                                      t.groups.size() * sizeof(SID_AND_ATTRIBUTES));
    InformationWriter w(buffer, header, sids);
    *needed = w.Size();
    if (buffer == nullptr || length < w.Size()) return Fail(ERROR_INSUFFICIENT_BUFFER);
    auto* info = reinterpret_cast<TOKEN_GROUPS*>(buffer);
    info->GroupCount = static_cast<DWORD>(t.groups.size());
    for (size_t i = 0; i < t.groups.size(); ++i) {
        info->Groups[i].Attributes = t.groups[i].attributes;
        info->Groups[i].Sid = w.Place(t.groups[i].sid);
    }
    return TRUE;
}

}  // namespace

BOOL WINAPI OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, PHANDLE TokenHandle) {
    if (!HasSecurity()) return Fail(ERROR_CALL_NOT_IMPLEMENTED);
    if (TokenHandle == nullptr) return Fail(ERROR_NOACCESS);
    if (ProcessHandle != GetCurrentProcess()) return Fail(ERROR_INVALID_HANDLE);
    // The user's own token grants the user every right on it.
    DWORD access = (DesiredAccess & MAXIMUM_ALLOWED) ? TOKEN_ALL_ACCESS : DesiredAccess;
    *TokenHandle = qw::handles::Insert(
        std::make_shared<qw::security::Token>(qw::security::LoggedOnUserToken(), access));
    return TRUE;
}

BOOL WINAPI GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS TokenInformationClass,
                                LPVOID TokenInformation, DWORD TokenInformationLength,
                                PDWORD ReturnLength) {
    if (!HasSecurity()) return Fail(ERROR_CALL_NOT_IMPLEMENTED);
    auto token = qw::handles::Get<qw::security::Token>(TokenHandle);
    if (!token) return FALSE;  // ERROR_INVALID_HANDLE
    if (!token->Grants(TOKEN_QUERY)) return Fail(ERROR_ACCESS_DENIED);
    if (ReturnLength == nullptr) return Fail(ERROR_NOACCESS);
    // Windows refuses a buffer that is not aligned for the record.
    if (reinterpret_cast<uintptr_t>(TokenInformation) % alignof(TOKEN_GROUPS) != 0)
        return Fail(ERROR_NOACCESS);
    BYTE* buffer = static_cast<BYTE*>(TokenInformation);
    switch (TokenInformationClass) {
        case TokenUser:
            return QueryUser(token->Contents(), buffer, TokenInformationLength, ReturnLength);
        case TokenGroups:
            return QueryGroups(token->Contents(), buffer, TokenInformationLength, ReturnLength);
        default:
            return Fail(ERROR_INVALID_PARAMETER);  // a class this system does not keep
    }
}

BOOL WINAPI CheckTokenMembership(HANDLE TokenHandle, PSID SidToCheck, PBOOL IsMember) {
    if (!qw::CurrentOsVersion().NtAtLeast(5, 0)) return Fail(ERROR_CALL_NOT_IMPLEMENTED);
    if (IsMember == nullptr) return Fail(ERROR_NOACCESS);
    std::optional<Sid> sid = Sid::FromBinary(SidToCheck);
    if (!sid) return Fail(ERROR_INVALID_SID);
    if (TokenHandle) {
        auto token = qw::handles::Get<qw::security::Token>(TokenHandle);
        if (!token) return FALSE;  // ERROR_INVALID_HANDLE
        // Windows wants an impersonation token here; a process token is a primary one.
        return Fail(ERROR_NO_IMPERSONATION_TOKEN);
    }
    *IsMember = qw::security::LoggedOnUserToken().Holds(*sid) ? TRUE : FALSE;
    return TRUE;
}
