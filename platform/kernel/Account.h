// Names of the accounts and groups that this machine's SIDs stand for.
#pragma once

#include <securitybaseapi.h>

#include <optional>
#include <string>

#include "kernel/Sid.h"

namespace qw::security {

struct AccountName {
    std::string name;    // ANSI
    std::string domain;  // ANSI; empty for Everyone and LOCAL
    SID_NAME_USE use;
};

// The well-known groups, the built-in domain and its aliases, and the computer's
// domain with its Administrator, Guest and logged-on user; nothing for other SIDs.
// Group names are the English ones ("Administrators" in "BUILTIN").
std::optional<AccountName> LookupAccount(const Sid& sid);

}  // namespace qw::security
