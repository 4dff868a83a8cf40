// The two ways the real table of file calls makes a lock file (FileCalls::createLock),
// kept apart so that a test can take the one a file system without unnamed files gets.
// Each makes the file only where nothing is under its name, never through a link, and
// never lets it be seen under its name with less than `mode`.
#pragma once

#include <sys/types.h>

namespace wv {

// Made unnamed (O_TMPFILE), given `mode`, then linked in: the descriptor, open for
// reading and writing, or -1 with errno: EEXIST when something is there under that name,
// another where the file system has no unnamed files or /proc is not there to link one
// in.
int CreateLockUnnamed(const char* path, mode_t mode);

// Made under a temporary name beside it, given `mode`, then linked to its name (renamed
// there where the file system has no links, unless something is there) and the
// temporary name removed: the descriptor, or -1 with errno, EEXIST when something is
// there under that name.
int CreateLockUnderTemporaryName(const char* path, mode_t mode);

}  // namespace wv
