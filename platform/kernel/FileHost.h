// Host file facts in Windows' terms: error codes, attributes and times.
#pragma once

#include <sys/stat.h>
#include <wintypes.h>

#include <filesystem>

namespace qw::hostfs {

// The Windows error for an errno of a file call (ENOENT: ERROR_FILE_NOT_FOUND).
DWORD ErrorFromErrno(int err);

// FILE_ATTRIBUTE_* of a host file: a folder is DIRECTORY; a file is ARCHIVE (Windows
// sets it on every file written), with READONLY when its owner may not write it.
DWORD Attributes(const struct stat& st);
bool IsReadOnly(const struct stat& st);

// Whether entries may be made, renamed or removed in a folder: its owner may write
// it. Checked from the mode, so that a machine behaves alike for every host user.
bool FolderWritable(const std::filesystem::path& dir);

// A host time as a FILETIME (100-ns intervals since 1601-01-01 UTC).
FILETIME ToFileTime(const struct timespec& ts);

}  // namespace qw::hostfs
