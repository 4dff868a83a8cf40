#include "platform/file_lock.h"

#include "platform/file_calls.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace wv {

namespace {

// Someone who asks whether the lock is held keeps it for a few system calls. A holder
// waits that long, and a little more for a crowd of them; beyond it the lock counts as
// held, so a start is refused rather than hung.
constexpr std::chrono::milliseconds kAskersWait{500};

// An offering holder marks its open file with an offset that nothing else sets on the
// lock file, which stays empty: this process's id above kOfferBase (well below any file
// system's largest file). The mark writes nothing, so a lock file opened only for
// reading takes it too, and a forked child, whose id differs, never passes for the
// holder.
constexpr off_t kOfferBase = off_t{1} << 30;

off_t OfferMark() { return kOfferBase + ::getpid(); }

// The lock file carries nothing and nothing is ever written into it: everyone who may
// run in the folder must be able to take it, whatever the umask of the one who made it.
// Who may run is for the busy flag's own mode to say.
constexpr mode_t kLockFileMode = 0666;

// An open of the lock file: the descriptor, or, when there is none, whether a holder may
// still be there unseen.
struct Opened {
    int fd = -1;
    bool unseen = false;
};

// Why this process cannot open a lock file that others may hold: this user may not
// (another user's file, narrowed by its maker), or this process has no descriptor or
// memory left. Anything else (no lock file and none can be made, a folder in its place)
// keeps every program alike from the lock.
bool MayHideAHolder(int err) {
    return err == EACCES || err == EPERM || err == EMFILE || err == ENFILE || err == ENOMEM;
}

// A lock file made narrower than everyone needs (by a version that left its mode to the
// umask) is widened by whoever may: its owner, or the administrator. Only a lock file
// itself is: empty, of one name, and not reached through a link, so that a link put in
// its place in a folder everyone may write never opens another file to all.
void Widen(const std::string& path, int fd, const struct stat& opened) {
    if ((opened.st_mode & kLockFileMode) == kLockFileMode) return;
    if (opened.st_size != 0 || opened.st_nlink != 1) return;
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) return;
    (void)::fchmod(fd, (opened.st_mode & 07777) | kLockFileMode);
}

void CloseLockFile(int fd) {
    ActiveFileCalls().closing(fd);
    ::close(fd);
}

// A lock file that this user may not write (another user's, left 0644) is opened for
// reading: flock takes an exclusive lock through either, so every user who can read it
// shares one lock. A new one is made with its mode whole, and only where nothing is
// there: a file of another user is never taken over, nor one made through a link.
//
// Only a plain file is a lock file. Whatever else has its name (a named pipe, a device,
// a socket, a folder, a link to nothing) holds no lock for anyone, as on a file system
// without locks. Its type is looked at before any open, so that it is the same for every
// user: one who may not open another user's pipe would otherwise see a lock file that a
// holder might hide behind and keep a dead run's flag for good. A link is followed only to
// a plain file, and a name that was a plain file is opened without following a link put
// there since; what is opened is still checked (a pipe's open does not wait for its other
// end), so no device is opened through a link.
Opened OpenLockFile(const std::string& path) {
    const FileCalls& calls = ActiveFileCalls();
    constexpr int kOpen = O_NONBLOCK | O_NOCTTY;
    // Another may make the file between a look and the making: then it is opened.
    for (int tries = 0; tries < 8; ++tries) {
        struct stat named {};
        int follow = O_NOFOLLOW;
        if (::lstat(path.c_str(), &named) == 0) {
            if (S_ISLNK(named.st_mode)) {
                struct stat target {};
                if (::stat(path.c_str(), &target) != 0 || !S_ISREG(target.st_mode)) return {};
                follow = 0;
            } else if (!S_ISREG(named.st_mode)) {
                return {};
            }
        } else if (errno != ENOENT) {
            return {-1, MayHideAHolder(errno)};
        }
        int fd = calls.openLock(path.c_str(), O_RDWR | kOpen | follow, 0);
        if (fd < 0 && errno == ELOOP && follow != 0) continue;  // made a link since the look
        if (fd < 0 && errno == ENOENT) {
            if (::lstat(path.c_str(), &named) == 0) continue;
            fd = calls.createLock(path.c_str(), kLockFileMode);
            if (fd >= 0) return {fd};
            if (errno == EEXIST) continue;
        }
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
            fd = calls.openLock(path.c_str(), O_RDONLY | kOpen | follow, 0);
        if (fd < 0 && errno == ELOOP && follow != 0) continue;
        if (fd < 0) return {-1, MayHideAHolder(errno)};
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            CloseLockFile(fd);
            return {};
        }
        Widen(path, fd, opened);
        return {fd};
    }
    return {-1, true};
}

// 0 locked, otherwise the errno of the refusal.
int Flock(int fd, int how) { return ActiveFileCalls().flock(fd, how | LOCK_NB) == 0 ? 0 : errno; }

}  // namespace

FileLock::FileLock(std::string path) : m_path(std::move(path)) {}

FileLock::~FileLock() { Unlock(); }

LockTake FileLock::TryTake() {
    if (m_fd >= 0) return LockTake::Taken;
    const Opened opened = OpenLockFile(m_path);
    if (opened.fd < 0) return opened.unseen ? LockTake::Unopenable : LockTake::Unusable;
    const int fd = opened.fd;
    const auto until = std::chrono::steady_clock::now() + kAskersWait;
    for (;;) {
        const int refused = Flock(fd, LOCK_EX);
        if (refused == 0) {
            m_fd = fd;
            return LockTake::Taken;
        }
        if (refused != EWOULDBLOCK) break;
        // A shared lock is granted beside askers only: then no holder has it.
        const int shared = Flock(fd, LOCK_SH);
        if (shared != 0) {
            CloseLockFile(fd);
            return shared == EWOULDBLOCK ? LockTake::Held : LockTake::Unusable;
        }
        Flock(fd, LOCK_UN);
        if (std::chrono::steady_clock::now() >= until) {
            CloseLockFile(fd);
            return LockTake::Held;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    CloseLockFile(fd);
    return LockTake::Unusable;
}

void FileLock::Unlock() {
    if (m_fd < 0) return;
    ClearOffer();
    // Closing the last descriptor of the open file releases the flock.
    CloseLockFile(m_fd);
    m_fd = -1;
}

bool FileLock::OfferToThisProcess() {
    if (m_fd < 0 || ::lseek(m_fd, OfferMark(), SEEK_SET) != OfferMark()) return false;
    m_offered = true;
    return true;
}

void FileLock::ClearOffer() {
    if (!m_offered) return;
    // The descriptor is about to be closed: whatever open of the lock file gets its number
    // next must not pass for the holder.
    (void)::lseek(m_fd, 0, SEEK_SET);
    m_offered = false;
}

int FileLock::JoinOffered() const {
    struct stat lockFile {};
    if (::stat(m_path.c_str(), &lockFile) != 0) return -1;
    // The descriptors of this process, one of which the offering holder left marked.
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds) return -1;
    int joined = -1;
    while (const dirent* e = ::readdir(fds)) {
        char* end = nullptr;
        const long n = std::strtol(e->d_name, &end, 10);
        if (end == e->d_name || *end != '\0' || n == ::dirfd(fds)) continue;
        const int fd = static_cast<int>(n);
        struct stat held {};
        if (::fstat(fd, &held) != 0 || held.st_dev != lockFile.st_dev || held.st_ino != lockFile.st_ino) continue;
        if (::lseek(fd, 0, SEEK_CUR) != OfferMark()) continue;
        // Its open file must hold the lock: a second exclusive lock through the same open
        // file is granted, through any other refused while the holder has it.
        if (Flock(fd, LOCK_EX) != 0) continue;
        joined = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        break;
    }
    ::closedir(fds);
    return joined;
}

LockTake FileLock::TakeOrJoin() {
    const LockTake taken = TryTake();
    if (taken != LockTake::Held) return taken;
    const int fd = JoinOffered();
    if (fd < 0) return LockTake::Held;
    m_fd = fd;
    return LockTake::Taken;
}

LockState FileLock::Probe(const std::string& path) {
    const Opened opened = OpenLockFile(path);
    if (opened.fd < 0) return opened.unseen ? LockState::Unopenable : LockState::Unusable;
    const int refused = Flock(opened.fd, LOCK_SH);
    CloseLockFile(opened.fd);
    if (refused == 0) return LockState::Free;
    return refused == EWOULDBLOCK ? LockState::Held : LockState::Unusable;
}

}  // namespace wv
