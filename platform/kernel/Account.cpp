// LookupAccountSidA.
#include "kernel/Account.h"

#include <errhandlingapi.h>
#include <winerror.h>

#include <cstring>

#include "kernel/CodePage.h"
#include "kernel/MachineFacts.h"

namespace qw::security {

std::optional<AccountName> LookupAccount(const Sid& sid) {
    const std::vector<DWORD>& s = sid.SubAuthorities();
    if (sid == Sid(kWorldAuthority, {SECURITY_WORLD_RID}))
        return AccountName{"Everyone", "", SidTypeWellKnownGroup};
    if (sid == Sid(kLocalAuthority, {SECURITY_LOCAL_RID}))
        return AccountName{"LOCAL", "", SidTypeWellKnownGroup};
    if (sid.Authority() != kNtAuthority || s.empty()) return std::nullopt;
    if (s.size() == 1) {
        switch (s[0]) {
            case SECURITY_INTERACTIVE_RID:
                return AccountName{"INTERACTIVE", "NT AUTHORITY", SidTypeWellKnownGroup};
            case SECURITY_AUTHENTICATED_USER_RID:
                return AccountName{"Authenticated Users", "NT AUTHORITY", SidTypeWellKnownGroup};
            case SECURITY_LOCAL_SYSTEM_RID:
                return AccountName{"SYSTEM", "NT AUTHORITY", SidTypeWellKnownGroup};
            case SECURITY_BUILTIN_DOMAIN_RID:
                return AccountName{"BUILTIN", "BUILTIN", SidTypeDomain};
        }
        return std::nullopt;
    }
    if (s.size() == 2 && s[0] == SECURITY_BUILTIN_DOMAIN_RID) {
        switch (s[1]) {
            case DOMAIN_ALIAS_RID_ADMINS:
                return AccountName{"Administrators", "BUILTIN", SidTypeAlias};
            case DOMAIN_ALIAS_RID_USERS:
                return AccountName{"Users", "BUILTIN", SidTypeAlias};
            case DOMAIN_ALIAS_RID_GUESTS:
                return AccountName{"Guests", "BUILTIN", SidTypeAlias};
            case DOMAIN_ALIAS_RID_POWER_USERS:
                return AccountName{"Power Users", "BUILTIN", SidTypeAlias};
        }
        return std::nullopt;
    }
    const std::string computer = qw::ComputerNameAnsi();
    if (sid == MachineDomain()) return AccountName{computer, computer, SidTypeDomain};
    if (sid == MachineAccount(DOMAIN_USER_RID_ADMIN))
        return AccountName{"Administrator", computer, SidTypeUser};
    if (sid == MachineAccount(DOMAIN_USER_RID_GUEST))
        return AccountName{"Guest", computer, SidTypeUser};
    if (sid == MachineAccount(kUserRid))
        return AccountName{qw::UserNameAnsi(), computer, SidTypeUser};
    return std::nullopt;
}

}  // namespace qw::security

namespace {

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// NULL, "", or this computer's name, with or without the leading backslashes.
bool IsThisComputer(LPCSTR systemName) {
    if (systemName == nullptr || *systemName == '\0') return true;
    std::string_view name(systemName);
    if (name.substr(0, 2) == "\\\\") name.remove_prefix(2);
    return qw::codepage::EqualNoCaseAnsi(name, qw::ComputerNameAnsi());
}

}  // namespace

BOOL WINAPI LookupAccountSidA(LPCSTR lpSystemName, PSID Sid, LPSTR Name, LPDWORD cchName,
                              LPSTR ReferencedDomainName, LPDWORD cchReferencedDomainName,
                              PSID_NAME_USE peUse) {
    if (!qw::CurrentOsVersion().nt) return Fail(ERROR_CALL_NOT_IMPLEMENTED);
    if (Sid == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    if (cchName == nullptr || cchReferencedDomainName == nullptr || peUse == nullptr)
        return Fail(ERROR_NOACCESS);
    auto sid = qw::security::Sid::FromBinary(Sid);
    if (!sid) return Fail(ERROR_INVALID_SID);
    if (!IsThisComputer(lpSystemName)) return Fail(RPC_S_SERVER_UNAVAILABLE);
    auto account = qw::security::LookupAccount(*sid);
    if (!account) return Fail(ERROR_NONE_MAPPED);

    const DWORD nameSize = static_cast<DWORD>(account->name.size() + 1);
    const DWORD domainSize = static_cast<DWORD>(account->domain.size() + 1);
    const bool nameFits = Name != nullptr && *cchName >= nameSize;
    const bool domainFits =
        ReferencedDomainName != nullptr && *cchReferencedDomainName >= domainSize;
    if (!nameFits || !domainFits) {
        // Both sizes come back, each with its terminator.
        *cchName = nameSize;
        *cchReferencedDomainName = domainSize;
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(Name, account->name.c_str(), nameSize);
    std::memcpy(ReferencedDomainName, account->domain.c_str(), domainSize);
    *cchName = nameSize - 1;
    *cchReferencedDomainName = domainSize - 1;
    *peUse = account->use;
    return TRUE;
}
