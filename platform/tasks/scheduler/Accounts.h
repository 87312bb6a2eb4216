// The account each work item runs under. The .job file has no place for it, so the
// scheduler keeps the account names apart, by the job's uuid (which a rename of the
// file keeps), in the user's hive: HKCU\Software\Microsoft\SchedulingAgent\Accounts,
// one REG_SZ value per job named by its uuid in braces. Passwords are not kept: every
// program of the machine runs as its one user.
#pragma once

#include <guiddef.h>

#include <string>

namespace qw::tasks::scheduler {

// The account name stored for the job, or false when none is.
bool ReadAccount(const GUID& job, std::u16string* account);
// Stores it; a Windows error from the registry, or 0.
long WriteAccount(const GUID& job, const std::u16string& account);
void ForgetAccount(const GUID& job);

}  // namespace qw::tasks::scheduler
