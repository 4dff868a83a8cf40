// The system calls by which the file layer replaces a file, and by which programs take
// the locks they share, taken through one table.
//
// The programs use the table of the real calls and never change it. A test program
// puts a table of its own in its place (tests/support/file_faults.h) to fail a chosen
// create, write, fsync, rename, removal, folder sync, lock-file open or creation, or
// flock, or to stop the process at a named moment of a save; nothing in a program reads
// a setting or a variable that could do so.
#pragma once

#include <cstddef>
#include <sys/types.h>

namespace wv {

struct FileCalls {
    // open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode).
    int (*createExclusive)(const char* path, mode_t mode);
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
    // Removes a temporary file of a save.
    int (*unlink)(const char* path);
    // Makes the entries of a folder durable (open, fsync, close): 0, or -1 with errno.
    int (*syncFolder)(const char* folder);
    // A descriptor made by createExclusive or openLock is about to be closed.
    void (*closing)(int fd);
    // A save has reached a moment: "save.created", "save.written", "save.synced",
    // "save.renamed" (for each file), and between the files of a set
    // "set.first-in-place".
    void (*moment)(const char* name);
    // Opens a lock file: open(path, flags | O_CLOEXEC, mode), again on EINTR.
    int (*openLock)(const char* path, int flags, mode_t mode);
    // Makes a lock file that is not there yet, open for reading and writing, with exactly
    // `mode` whatever the umask: -1 with errno EEXIST when anything is there under its
    // name (a link to nothing too). It appears under its name only with that mode
    // (platform/lock_file_create.h).
    int (*createLock)(const char* path, mode_t mode);
    // flock(fd, how), again on EINTR: 0, or -1 with errno.
    int (*flock)(int fd, int how);
};

// The real calls.
const FileCalls& SystemFileCalls();
// The table the file layer calls through now.
const FileCalls& ActiveFileCalls();
// Puts `calls` in place of the real ones (nullptr: the real ones again). It must outlive
// its use; only test programs call this.
void UseFileCalls(const FileCalls* calls);

}  // namespace wv
