#include "platform/file_calls.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wv {

namespace {

int CreateExclusive(const char* path, mode_t mode) {
    int fd;
    do {
        fd = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

ssize_t Write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int Fsync(int fd) { return ::fsync(fd); }
int Rename(const char* from, const char* to) { return ::rename(from, to); }
int Unlink(const char* path) { return ::unlink(path); }
// A folder that cannot be opened for reading cannot be synced either, and a file system
// that has no sync for folders keeps its entries as it can: neither is a failed save.
int SyncFolder(const char* folder) {
    int fd;
    do {
        fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return 0;
    int rc = ::fsync(fd);
    const int e = errno;
    ::close(fd);
    if (rc != 0 && e == EINVAL) rc = 0;
    errno = e;
    return rc;
}
void Closing(int) {}
void Moment(const char*) {}
int OpenLock(const char* path, int flags, mode_t mode) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}
// The umask would take from the mode what other users need. Made unnamed, given its
// mode and then linked in, the file is never seen under its name with less; where the
// file system has no unnamed files (or /proc is not there to link one in) it is made
// under its name and given its mode a moment later.
int CreateLock(const char* path, mode_t mode) {
    const std::string name(path);
    const std::string::size_type slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    int fd;
    do {
        fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
        char unnamed[40];
        std::snprintf(unnamed, sizeof unnamed, "/proc/self/fd/%d", fd);
        if (::fchmod(fd, mode) == 0 && ::linkat(AT_FDCWD, unnamed, AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0) return fd;
        const int e = errno;
        ::close(fd);
        if (e == EEXIST) {
            errno = e;
            return -1;
        }
    }
    do {
        fd = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) (void)::fchmod(fd, mode);
    return fd;
}
int Flock(int fd, int how) {
    int rc;
    do {
        rc = ::flock(fd, how);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

constexpr FileCalls kSystem{CreateExclusive, Write, Fsync, Rename,   Unlink,
                            SyncFolder,      Closing, Moment, OpenLock, CreateLock, Flock};

std::atomic<const FileCalls*> g_active{&kSystem};

}  // namespace

const FileCalls& SystemFileCalls() { return kSystem; }

const FileCalls& ActiveFileCalls() { return *g_active.load(std::memory_order_acquire); }

void UseFileCalls(const FileCalls* calls) { g_active.store(calls ? calls : &kSystem, std::memory_order_release); }

}  // namespace wv
