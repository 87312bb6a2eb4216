// Security identifiers as values, and the ones this machine knows: the well-known
// groups, the built-in aliases and the accounts of the computer's own domain.
#pragma once

#include <securitybaseapi.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace qw::security {

class Sid {
public:
    Sid(uint64_t authority, std::initializer_list<DWORD> subAuthorities);
    Sid(uint64_t authority, std::vector<DWORD> subAuthorities);

    // A copy of the binary SID, or nothing when it is not a valid SID.
    static std::optional<Sid> FromBinary(const void* sid);

    uint64_t Authority() const { return authority_; }
    const std::vector<DWORD>& SubAuthorities() const { return subs_; }
    // Bytes of the binary form: 8 + 4 per sub-authority.
    DWORD Length() const { return static_cast<DWORD>(8 + 4 * subs_.size()); }
    void WriteTo(void* out) const;
    std::string ToString() const;  // "S-1-5-32-544"

    friend bool operator==(const Sid&, const Sid&) = default;

private:
    uint64_t authority_;
    std::vector<DWORD> subs_;
};

inline constexpr uint64_t kWorldAuthority = 1;
inline constexpr uint64_t kLocalAuthority = 2;
inline constexpr uint64_t kNtAuthority = 5;

// The relative identifier of the logged-on user's account.
inline constexpr DWORD kUserRid = 1003;

Sid Builtin(DWORD rid);  // S-1-5-32-rid
// The computer's own domain, S-1-5-21-<three numbers of this machine>, and its accounts.
Sid MachineDomain();
Sid MachineAccount(DWORD rid);

}  // namespace qw::security
