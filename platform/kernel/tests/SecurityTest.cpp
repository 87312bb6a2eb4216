#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <handleapi.h>
#include <securitybaseapi.h>
#include <winerror.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "kernel/CodePage.h"
#include "testsupport/TestMachine.h"

namespace {

constexpr DWORD kSentinel = 0xdeadbeef;

// "DOMAIN\name" as LookupAccountSidA tells it.
std::string AccountOf(PSID sid) {
    char name[64], domain[64];
    DWORD nameSize = sizeof name, domainSize = sizeof domain;
    SID_NAME_USE use;
    if (!LookupAccountSidA(nullptr, sid, name, &nameSize, domain, &domainSize, &use))
        return "error " + std::to_string(GetLastError());
    return std::string(domain) + "\\" + name;
}

// The token's information of one class, fetched as callers do: ask the size, then read.
std::vector<unsigned char> Query(HANDLE token, TOKEN_INFORMATION_CLASS kind) {
    DWORD needed = 0;
    SetLastError(kSentinel);
    EXPECT_FALSE(GetTokenInformation(token, kind, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    std::vector<unsigned char> buffer(needed + 16);
    // Short by one byte still fails and still tells the size.
    DWORD again = 0;
    void* data = buffer.data();
    EXPECT_FALSE(GetTokenInformation(token, kind, data, needed - 1, &again));
    EXPECT_EQ(again, needed);
    DWORD got = 0;
    SetLastError(kSentinel);
    EXPECT_TRUE(GetTokenInformation(token, kind, data, needed, &got));
    EXPECT_EQ(GetLastError(), kSentinel);
    EXPECT_EQ(got, needed);
    buffer.resize(needed);
    return buffer;
}

struct GroupCase {
    const char* group;
    std::set<std::string> groups;
    bool admin, powerUser;
};

void PrintTo(const GroupCase& c, std::ostream* os) {
    *os << c.group;
}

const std::set<std::string> kEveryToken = {"\\Everyone", "BUILTIN\\Users",
                                           "NT AUTHORITY\\INTERACTIVE",
                                           "NT AUTHORITY\\Authenticated Users"};

std::set<std::string> With(std::string extra) {
    std::set<std::string> s = kEveryToken;
    s.insert(extra);
    return s;
}

const GroupCase kGroupCases[] = {
    {"administrators", With("BUILTIN\\Administrators"), true, false},
    {"Power Users", With("BUILTIN\\Power Users"), false, true},  // choices take any case
    {"users", kEveryToken, false, false},
};

class TokenGroupsOf : public ::testing::TestWithParam<GroupCase> {};

TEST_P(TokenGroupsOf, FollowTheUsersGroup) {
    const GroupCase& c = GetParam();
    qw::test::TestMachine tm(std::string("user.group = ") + c.group);
    HANDLE token;
    SetLastError(kSentinel);
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    EXPECT_EQ(GetLastError(), kSentinel);

    std::vector<unsigned char> info = Query(token, TokenGroups);
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(info.data());
    std::set<std::string> names;
    PSID admins = nullptr, powerUsers = nullptr;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                         DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &admins));
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                         DOMAIN_ALIAS_RID_POWER_USERS, 0, 0, 0, 0, 0, 0,
                                         &powerUsers));
    bool admin = false, powerUser = false;
    for (DWORD i = 0; i < groups->GroupCount; ++i) {
        PSID sid = groups->Groups[i].Sid;
        // The SIDs live inside the buffer that the caller gave.
        EXPECT_GE(static_cast<unsigned char*>(sid), info.data());
        EXPECT_LE(
            static_cast<unsigned char*>(sid) + 8 + 4 * static_cast<SID*>(sid)->SubAuthorityCount,
            info.data() + info.size());
        EXPECT_TRUE(groups->Groups[i].Attributes & SE_GROUP_ENABLED);
        names.insert(AccountOf(sid));
        // The membership test the resident manager makes: compare with the built-in alias.
        admin = admin || EqualSid(sid, admins);
        powerUser = powerUser || EqualSid(sid, powerUsers);
    }
    EXPECT_EQ(names, c.groups);
    EXPECT_EQ(admin, c.admin);
    EXPECT_EQ(powerUser, c.powerUser);

    BOOL member = 77;
    SetLastError(kSentinel);
    ASSERT_TRUE(CheckTokenMembership(nullptr, admins, &member));
    EXPECT_EQ(GetLastError(), kSentinel);
    EXPECT_EQ(member, c.admin ? TRUE : FALSE);
    ASSERT_TRUE(CheckTokenMembership(nullptr, powerUsers, &member));
    EXPECT_EQ(member, c.powerUser ? TRUE : FALSE);

    EXPECT_EQ(FreeSid(admins), nullptr);
    FreeSid(powerUsers);
    EXPECT_TRUE(CloseHandle(token));
}

INSTANTIATE_TEST_SUITE_P(Users, TokenGroupsOf, ::testing::ValuesIn(kGroupCases),
                         [](const auto& info) {
                             std::string name = info.param.group;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

TEST(Token, UserIsTheLoggedOnAccountOfThisComputer) {
    qw::test::TestMachine tm("user.name = Иван\nos.computer_name = Laptop");
    HANDLE token;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    std::vector<unsigned char> info = Query(token, TokenUser);
    PSID user = reinterpret_cast<const TOKEN_USER*>(info.data())->User.Sid;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID expected = nullptr;
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 5, SECURITY_NT_NON_UNIQUE, 2052111302, 1450960922,
                                         1801674531, 1003, 0, 0, 0, &expected));
    EXPECT_TRUE(EqualSid(user, expected));
    FreeSid(expected);
    EXPECT_EQ(AccountOf(user), qw::codepage::Utf8ToAnsi("LAPTOP\\Иван"));

    char name[32], domain[32];
    SID_NAME_USE use = SidTypeInvalid;
    DWORD nameSize = 0, domainSize = 0;
    SetLastError(kSentinel);
    EXPECT_FALSE(LookupAccountSidA(nullptr, user, nullptr, &nameSize, nullptr, &domainSize, &use));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(nameSize, 5u);    // "Иван" and its terminator
    EXPECT_EQ(domainSize, 7u);  // "LAPTOP"
    // Enough for the name but not the domain: both sizes again.
    nameSize = 5;
    domainSize = 6;
    EXPECT_FALSE(LookupAccountSidA(nullptr, user, name, &nameSize, domain, &domainSize, &use));
    EXPECT_EQ(nameSize, 5u);
    EXPECT_EQ(domainSize, 7u);
    SetLastError(kSentinel);
    ASSERT_TRUE(LookupAccountSidA("\\\\laptop", user, name, &nameSize, domain, &domainSize, &use));
    EXPECT_EQ(GetLastError(), kSentinel);
    EXPECT_EQ(nameSize, 4u);
    EXPECT_EQ(domainSize, 6u);
    EXPECT_EQ(use, SidTypeUser);
    CloseHandle(token);
}

TEST(Token, ClosedOrNonQueryTokenIsRefused) {
    qw::test::TestMachine tm;
    HANDLE token;
    DWORD needed;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE, &token));
    SetLastError(kSentinel);
    EXPECT_FALSE(GetTokenInformation(token, TokenUser, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(CloseHandle(token));
    SetLastError(kSentinel);
    EXPECT_FALSE(GetTokenInformation(token, TokenUser, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    SetLastError(kSentinel);
    EXPECT_FALSE(OpenProcessToken(HANDLE(0x1234), TOKEN_QUERY, &token));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Token, CurrentProcessIsAPseudoHandleThatClosesQuietly) {
    EXPECT_EQ(GetCurrentProcess(), HANDLE(-1));
    SetLastError(kSentinel);
    EXPECT_TRUE(CloseHandle(GetCurrentProcess()));
    EXPECT_EQ(GetLastError(), kSentinel);
}

TEST(Token, MembershipOfAProcessTokenNeedsAnImpersonationToken) {
    qw::test::TestMachine tm;
    HANDLE token;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &token));
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone;
    ASSERT_TRUE(AllocateAndInitializeSid(&world, 1, 0, 0, 0, 0, 0, 0, 0, 0, &everyone));
    BOOL member = 77;
    SetLastError(kSentinel);
    EXPECT_FALSE(CheckTokenMembership(token, everyone, &member));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_IMPERSONATION_TOKEN));
    EXPECT_EQ(member, 77);
    ASSERT_TRUE(CheckTokenMembership(nullptr, everyone, &member));
    EXPECT_TRUE(member);
    FreeSid(everyone);
    CloseHandle(token);
}

TEST(Sid, LookupOfUnknownAndRemoteAccounts) {
    qw::test::TestMachine tm;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID stranger, builtinUsers;
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 5, SECURITY_NT_NON_UNIQUE, 1, 2, 3, 1000, 0, 0, 0,
                                         &stranger));
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                         DOMAIN_ALIAS_RID_USERS, 0, 0, 0, 0, 0, 0, &builtinUsers));
    char name[32], domain[32];
    DWORD nameSize = sizeof name, domainSize = sizeof domain;
    SID_NAME_USE use;
    SetLastError(kSentinel);
    EXPECT_FALSE(LookupAccountSidA(nullptr, stranger, name, &nameSize, domain, &domainSize, &use));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NONE_MAPPED));
    SetLastError(kSentinel);
    EXPECT_FALSE(
        LookupAccountSidA("\\\\SERVER", builtinUsers, name, &nameSize, domain, &domainSize, &use));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(RPC_S_SERVER_UNAVAILABLE));
    ASSERT_TRUE(
        LookupAccountSidA(nullptr, builtinUsers, name, &nameSize, domain, &domainSize, &use));
    EXPECT_EQ(use, SidTypeAlias);
    FreeSid(stranger);
    FreeSid(builtinUsers);
}

TEST(Sid, AllocateAndCompare) {
    qw::test::TestMachine tm;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID a, b, c;
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, 32, 544, 0, 0, 0, 0, 0, 0, &a));
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, 32, 544, 9, 9, 9, 9, 9, 9, &b));
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, 32, 545, 0, 0, 0, 0, 0, 0, &c));
    const auto* raw = static_cast<const SID*>(a);
    EXPECT_EQ(raw->SubAuthorityCount, 2);
    EXPECT_EQ(raw->Revision, SID_REVISION);
    EXPECT_EQ(raw->IdentifierAuthority.Value[5], 5);
    EXPECT_TRUE(EqualSid(a, b));
    // EqualSid clears the last error, so that "different" and "failed" can be told apart.
    SetLastError(kSentinel);
    EXPECT_FALSE(EqualSid(a, c));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

    PSID tooLong = nullptr;
    SetLastError(kSentinel);
    EXPECT_FALSE(AllocateAndInitializeSid(&nt, 9, 0, 0, 0, 0, 0, 0, 0, 0, &tooLong));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SID));
    EXPECT_EQ(tooLong, nullptr);

    unsigned char bad[12] = {2, 1, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0};  // revision 2
    EXPECT_FALSE(EqualSid(bad, bad));
    EXPECT_FALSE(EqualSid(a, nullptr));
    FreeSid(a);
    FreeSid(b);
    FreeSid(c);
}

TEST(Security, The98FamilyHasNoTokens) {
    qw::test::TestMachine tm(
        "os.platform = windows\nos.major = 4\nos.minor = 10\nos.build = 2222\nos.service_pack = A");
    HANDLE token = HANDLE(0x77);
    SetLastError(kSentinel);
    EXPECT_FALSE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
    EXPECT_EQ(token, HANDLE(0x77));
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID sid;
    SetLastError(kSentinel);
    EXPECT_FALSE(AllocateAndInitializeSid(&nt, 2, 32, 544, 0, 0, 0, 0, 0, 0, &sid));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
}

}  // namespace
