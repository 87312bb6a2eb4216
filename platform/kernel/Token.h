// The logged-on user's access token. Its user and groups follow machine.ini's
// [user] group: every token holds Everyone, Users, Interactive and Authenticated
// Users; an administrator adds Administrators, a power user Power Users.
#pragma once

#include <securitybaseapi.h>

#include <vector>

#include "kernel/HandleTable.h"
#include "kernel/Sid.h"

namespace qw::security {

struct TokenGroup {
    Sid sid;
    DWORD attributes;
};

struct TokenContents {
    Sid user;
    std::vector<TokenGroup> groups;

    // Whether the SID is the user or one of the enabled groups.
    bool Holds(const Sid& sid) const;
};

// What the logged-on user's token holds now.
TokenContents LoggedOnUserToken();

// A primary token opened with OpenProcessToken. Threads of this system never
// impersonate, so there are no impersonation tokens.
class Token : public KernelObject {
public:
    Token(TokenContents contents, DWORD access) : contents_(std::move(contents)), access_(access) {}
    const TokenContents& Contents() const { return contents_; }
    bool Grants(DWORD access) const { return (access_ & access) == access; }

private:
    TokenContents contents_;
    DWORD access_;
};

}  // namespace qw::security
