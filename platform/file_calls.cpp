#include "platform/file_calls.h"

#include "platform/atomic_file.h"
#include "platform/lock_file_create.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wv {

// The umask would take from the mode what other users need: the file gets its mode
// before it has its name, so nobody ever sees it there with less. Its name is taken by
// link (or rename without replacing), which fails on anything there, a link to nothing
// too: a file is never made through a link, where it would appear somewhere else.
int CreateLockUnnamed(const char* path, mode_t mode) {
    const std::string name(path);
    const std::string::size_type slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    int fd;
    do {
        fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    char unnamed[40];
    std::snprintf(unnamed, sizeof unnamed, "/proc/self/fd/%d", fd);
    if (::fchmod(fd, mode) == 0 && ::linkat(AT_FDCWD, unnamed, AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0) return fd;
    const int e = errno;
    ::close(fd);
    errno = e;
    return -1;
}

int CreateLockUnderTemporaryName(const char* path, mode_t mode) {
    const std::string name(path);
    const std::string stem = name.substr(0, name.rfind('/') + 1) + TempNamePrefix(name);
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 16; ++attempt) {
        char token[32];
        const unsigned value = (counter.fetch_add(1) + 1) * 2654435761u ^
                               static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
        std::snprintf(token, sizeof token, "%d-%08x", static_cast<int>(::getpid()), value);
        const std::string temp = stem + token;
        int fd;
        do {
            fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // A file system that keeps no modes gives every file the same: what it refuses
        // here it would refuse to any file.
        (void)::fchmod(fd, mode);
        int rc = ::link(temp.c_str(), path);
        if (rc != 0 && errno != EEXIST) rc = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path, RENAME_NOREPLACE);
        const int e = errno;
        // Renamed, the temporary name is gone already.
        (void)::unlink(temp.c_str());
        if (rc == 0) return fd;
        ::close(fd);
        errno = e;
        return -1;
    }
    errno = EEXIST;
    return -1;
}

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
// Where the file system has no unnamed files (or /proc is not there to link one in) the
// file is made under a temporary name first.
int CreateLock(const char* path, mode_t mode) {
    const int fd = CreateLockUnnamed(path, mode);
    if (fd >= 0 || errno == EEXIST) return fd;
    return CreateLockUnderTemporaryName(path, mode);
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
