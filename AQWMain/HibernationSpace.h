// Whether the system drive has room for a hibernation file: its free megabytes against
// the installed memory's, rounded up by one.
#pragma once

// False also when either cannot be read (traced).
bool HibernationFileFits();
