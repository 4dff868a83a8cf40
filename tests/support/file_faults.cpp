#include "support/file_faults.h"

#include "platform/file_calls.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace wv::faults {

namespace {

struct Fault {
    Op op;
    int remaining;  // calls to let through before this one fails
    int err;
    std::string part;
    bool every = false;  // fails each call from then on
};

struct Kill {
    std::string name;
    int remaining;
};

// The name of a descriptor made by CreateExclusive, OpenLock or CreateLock, for the faults
// that pick their file by name. Kept in place, not allocated: the calls run under memory
// that a test makes run out, and must take none of it themselves.
struct Name {
    int fd = -1;
    char path[PATH_MAX];
};

struct State {
    std::mutex mutex;
    std::vector<Fault> faults;
    std::vector<Kill> kills;
    Name names[64];  // a descriptor beyond these, or a longer name, is known by no name
};

State& S() {
    static State* s = new State;  // outlives every static destructor that may save
    return *s;
}

// Set while any fault or kill waits: the calls then take the lock, otherwise not.
std::atomic<bool> g_armed{false};

int ErrnoByName(const std::string& name) {
    static const std::pair<const char*, int> kNames[] = {
        {"ENOSPC", ENOSPC}, {"EIO", EIO},       {"EACCES", EACCES}, {"EPERM", EPERM},
        {"EDQUOT", EDQUOT}, {"EROFS", EROFS},   {"EEXIST", EEXIST}, {"ENOENT", ENOENT},
        {"EINTR", EINTR},   {"EFBIG", EFBIG},   {"EXDEV", EXDEV},   {"EBUSY", EBUSY},
        {"ENOLCK", ENOLCK},
    };
    for (const auto& [n, e] : kNames)
        if (name == n) return e;
    const int e = std::atoi(name.c_str());
    return e > 0 ? e : EIO;
}

bool OpByName(const std::string& name, Op* op) {
    if (name == "create") *op = Op::Create;
    else if (name == "write") *op = Op::Write;
    else if (name == "fsync") *op = Op::Fsync;
    else if (name == "rename") *op = Op::Rename;
    else if (name == "syncfolder") *op = Op::SyncFolder;
    else if (name == "unlink") *op = Op::Unlink;
    else if (name == "open") *op = Op::Open;
    else if (name == "openwrite") *op = Op::OpenWrite;
    else if (name == "flock") *op = Op::Flock;
    else return false;
    return true;
}

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

void Rearm(State& s) { g_armed = !s.faults.empty() || !s.kills.empty(); }

void LoadEnvironment(State& s) {
    if (const char* f = std::getenv("WAVORA_TEST_FAULTS")) {
        for (const std::string& item : Split(f, ';')) {
            const std::vector<std::string> p = Split(item, ':');
            Op op;
            if (p.size() < 3 || !OpByName(p[0], &op)) continue;
            const bool every = p[1] == "*";
            const int nth = every ? 1 : std::atoi(p[1].c_str());
            if (nth < 1) continue;
            s.faults.push_back({op, nth - 1, ErrnoByName(p[2]), p.size() > 3 ? p[3] : std::string(), every});
        }
    }
    if (const char* k = std::getenv("WAVORA_TEST_KILL_AT")) {
        for (const std::string& item : Split(k, ';')) {
            const std::vector<std::string> p = Split(item, ':');
            if (p.size() != 2 || p[0].empty()) continue;
            const int nth = std::atoi(p[1].c_str());
            if (nth >= 1) s.kills.push_back({p[0], nth - 1});
        }
    }
    Rearm(s);
}

// 0 to go on, else the errno the call fails with. Called with the lock held; builds
// nothing, so that a fault waiting under memory that runs out changes nothing else.
int DueLocked(State& s, Op op, const char* a, const char* b) {
    for (std::size_t i = 0; i < s.faults.size(); ++i) {
        Fault& f = s.faults[i];
        if (f.op != op) continue;
        if (!f.part.empty() && std::strstr(a, f.part.c_str()) == nullptr &&
            std::strstr(b, f.part.c_str()) == nullptr)
            continue;
        if (f.every) return f.err;
        if (f.remaining-- > 0) continue;
        const int err = f.err;
        s.faults.erase(s.faults.begin() + static_cast<long>(i));
        Rearm(s);
        return err;
    }
    return 0;
}

int Due(Op op, const char* a, const char* b = "") {
    if (!g_armed) return 0;
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return DueLocked(s, op, a, b);
}

// The same for a call on a descriptor, picked by the name it was made with.
int DueOn(Op op, int fd) {
    if (!g_armed) return 0;
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    const char* name = "";
    for (const Name& n : s.names)
        if (n.fd == fd) name = n.path;
    return DueLocked(s, op, name, "");
}

void Remember(int fd, const char* path) {
    if (fd < 0) return;
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    Name* free = nullptr;
    for (Name& n : s.names) {
        if (n.fd == fd) n.fd = -1;  // closed without our hearing of it
        if (n.fd < 0 && !free) free = &n;
    }
    const std::size_t length = std::strlen(path);
    if (!free || length >= sizeof free->path) return;
    std::memcpy(free->path, path, length + 1);
    free->fd = fd;
}

void ForgetAll(State& s) {
    for (Name& n : s.names) n.fd = -1;
}

// The calls of the file layer while a test's faults are in place.
int CreateExclusive(const char* path, mode_t mode) {
    if (const int err = Due(Op::Create, path)) {
        errno = err;
        return -1;
    }
    const int fd = SystemFileCalls().createExclusive(path, mode);
    Remember(fd, path);
    return fd;
}

ssize_t Write(int fd, const void* data, std::size_t size) {
    if (const int err = DueOn(Op::Write, fd)) {
        errno = err;
        return -1;
    }
    return SystemFileCalls().write(fd, data, size);
}

int Fsync(int fd) {
    if (const int err = DueOn(Op::Fsync, fd)) {
        errno = err;
        return -1;
    }
    return SystemFileCalls().fsync(fd);
}

int Rename(const char* from, const char* to) {
    if (const int err = Due(Op::Rename, from, to)) {
        errno = err;
        return -1;
    }
    return SystemFileCalls().rename(from, to);
}

int Unlink(const char* path) {
    if (const int err = Due(Op::Unlink, path)) {
        errno = err;
        return -1;
    }
    return SystemFileCalls().unlink(path);
}

int SyncFolder(const char* folder) {
    if (const int err = Due(Op::SyncFolder, folder)) {
        errno = err;
        return -1;
    }
    return SystemFileCalls().syncFolder(folder);
}

void Closing(int fd) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (Name& n : s.names)
        if (n.fd == fd) n.fd = -1;
}

void Moment(const char* name) {
    if (!g_armed) return;
    State& s = S();
    bool die = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        for (Kill& k : s.kills) {
            if (k.name != name) continue;
            if (k.remaining-- > 0) continue;
            die = true;
            break;
        }
    }
    if (die) ::kill(::getpid(), SIGKILL);
}

// An open of a lock file through `call`; making one is an open for writing.
template <typename Call>
int LockOpen(const char* path, bool writing, Call call) {
    int err = Due(Op::Open, path);
    if (!err && writing) err = Due(Op::OpenWrite, path);
    if (err) {
        errno = err;
        return -1;
    }
    const int fd = call();
    Remember(fd, path);
    return fd;
}

int OpenLock(const char* path, int flags, mode_t mode) {
    return LockOpen(path, (flags & O_ACCMODE) != O_RDONLY,
                    [&] { return SystemFileCalls().openLock(path, flags, mode); });
}

int CreateLock(const char* path, mode_t mode) {
    return LockOpen(path, true, [&] { return SystemFileCalls().createLock(path, mode); });
}

int Flock(int fd, int how) {
    if (const int err = DueOn(Op::Flock, fd)) {
        errno = err;
        return -1;
    }
    return SystemFileCalls().flock(fd, how);
}

constexpr FileCalls kFaultCalls{CreateExclusive, Write,  Fsync,    Rename,     Unlink,
                                SyncFolder,      Closing, Moment, OpenLock, CreateLock, Flock};

// The table is in place from a test's first fault until it clears them: the descriptors
// made meanwhile keep their names for the faults that pick a file.
State& Installed() {
    UseFileCalls(&kFaultCalls);
    return S();
}

}  // namespace

void FailAt(Op op, int nth, int err, const std::string& part) {
    State& s = Installed();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.faults.push_back({op, nth < 1 ? 0 : nth - 1, err, part});
    Rearm(s);
}

void KillAt(const std::string& name, int nth) {
    State& s = Installed();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.kills.push_back({name, nth < 1 ? 0 : nth - 1});
    Rearm(s);
}

void Clear() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.faults.clear();
    s.kills.clear();
    Rearm(s);
    // The real calls again, unless a test has put a table of its own in place since.
    if (&ActiveFileCalls() == &kFaultCalls) UseFileCalls(nullptr);
    ForgetAll(s);
}

void ArmFromEnvironment() {
    State& s = Installed();
    std::lock_guard<std::mutex> lock(s.mutex);
    LoadEnvironment(s);
}

}  // namespace wv::faults
