#include "calc/calc_run_files.h"

#include "calc/cal_threads.h"
#include "platform/atomic_file.h"
#include "platform/busy_flag.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/no_memory.h"
#include "platform/text.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace wv {

namespace {

// The running calculation's name as the flag file gives it: no more than the program
// ever read of it.
constexpr std::size_t kMaxTitleBytes = 255;

// How long a refused start waits for the holder of the lock to name its run.
constexpr std::chrono::milliseconds kHolderTitleWait{500};

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// What the file says, before the lock is asked.
enum class FlagText { Idle, Busy, Unreadable, Missing };

struct FlagFile {
    FlagText state = FlagText::Missing;
    std::string title;  // of a busy flag, UTF-8
};

// The flag file's bytes: 0, or the errno why there is no flag. Only a plain file is a
// flag: anything else in its place (a named pipe, a device, a folder) is opened without
// waiting for a writer and counts as none.
int ReadFlagBytes(const std::string& path, std::string& text) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    struct stat st {};
    int err = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : ENOENT;
    try {
        char chunk[4096];
        while (err == 0) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n == 0) break;
            if (n > 0) text.append(chunk, static_cast<std::size_t>(n));
            else if (errno != EINTR) err = errno;
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return err;
}

FlagFile ReadFlagFile(const std::string& path) {
    FlagFile flag;
    std::string text;
    if (const int err = ReadFlagBytes(path, text)) {
        // The C library's want of memory is no missing flag: the command refuses for it.
        ThrowIfNoMemory(err);
        return flag;
    }

    // The flag is read as a formatted integer: blanks and line ends before it are
    // skipped, a sign and digits make it.
    std::size_t pos = 0;
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    std::size_t consumed = 0;
    const int value = WinAtoi(std::string_view(text).substr(pos), &consumed);
    if (consumed == 0) {
        flag.state = FlagText::Unreadable;
        return flag;
    }
    pos += consumed;
    if (value == 0) {
        flag.state = FlagText::Idle;
        return flag;
    }
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    std::size_t end = pos;
    while (end < text.size() && !IsSpace(text[end]) && end - pos < kMaxTitleBytes) ++end;
    flag.state = FlagText::Busy;
    flag.title = Cp932ToUtf8(std::string_view(text).substr(pos, end - pos));
    return flag;
}

}  // namespace

CalcRunName CalcRunNameOf(const std::string& docPath) {
    CalcRunName name;
    name.folder = FolderOf(docPath);
    name.title = FileTitleOf(docPath);
    return name;
}

bool IsCalcRunGoingOn(const std::string& docPath, std::string* title) {
    const CalcRunName name = CalcRunNameOf(docPath);
    if (title) *title = name.title;
    if (CCalThreads::IsRunningFor(name.folder, name.title)) return true;
    // The flag names the run by the first word of its title, so a title with a blank is
    // matched by that word: refusing to load another document's results while it runs
    // is safer than loading a result file that is still being written.
    std::string running;
    const std::string firstWord = name.title.substr(0, name.title.find_first_of(" \t"));
    return ReadBusyFlag(&running) == BusyFlag::Busy && running == firstWord;
}

BusyFlag ReadBusyFlag(std::string* runningTitle) {
    if (runningTitle) runningTitle->clear();
    const FlagFile flag = ReadFlagFile(StartFolderFile("CALC.DAT"));
    switch (FileLock::Probe(StartFolderFile(kCalcDatLockName))) {
        case LockState::Held:
            if (runningTitle) *runningTitle = flag.title;
            return BusyFlag::Busy;
        case LockState::Free: break;
        case LockState::Unusable:
        case LockState::Unopenable:
            // No holder can be seen, so no flag is known to be left over: it says what it
            // says.
            if (flag.state == FlagText::Busy) {
                if (runningTitle) *runningTitle = flag.title;
                return BusyFlag::Busy;
            }
            break;
    }
    return flag.state == FlagText::Missing ? BusyFlag::Missing : BusyFlag::Idle;
}

RunClaim::RunClaim() = default;

RunClaim::~RunClaim() { Release(); }

RunClaim::RunClaim(RunClaim&& other) noexcept
    : m_lock(std::move(other.m_lock)),
      m_flagPath(std::move(other.m_flagPath)),
      m_title(std::move(other.m_title)),
      m_taken(other.m_taken) {
    other.m_taken = false;
}

RunClaim& RunClaim::operator=(RunClaim&& other) noexcept {
    if (this != &other) {
        Release();
        m_lock = std::move(other.m_lock);
        m_flagPath = std::move(other.m_flagPath);
        m_title = std::move(other.m_title);
        m_taken = other.m_taken;
        other.m_taken = false;
    }
    return *this;
}

BusyFlag RunClaim::Take(const std::string& title, std::string* runningTitle, std::string* why) {
    if (runningTitle) runningTitle->clear();
    if (why) why->clear();
    if (m_taken) {
        if (title == m_title) return BusyFlag::Idle;
        // Made before the flag says so: once written, the claim must name it.
        std::string next = title;
        if (WriteBusyFlag(m_flagPath, next, why)) {
            m_title.swap(next);
            return BusyFlag::Idle;
        }
        Release();
        return BusyFlag::Unwritable;
    }
    std::string flagPath = StartFolderFile("CALC.DAT");
    std::string ownTitle = title;
    auto lock = std::make_unique<FileLock>(StartFolderFile(kCalcDatLockName));
    // A holder that has just taken the lock writes its busy flag a moment later, and one
    // that resets a flag lets go a moment later: the refusal waits a little for the
    // running calculation's title, or for the lock.
    const auto until = std::chrono::steady_clock::now() + kHolderTitleWait;
    LockTake taken;
    FlagFile flag;
    for (;;) {
        taken = lock->TryTake();
        flag = ReadFlagFile(flagPath);
        if (taken != LockTake::Held || flag.state == FlagText::Busy || std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const bool lockless = taken == LockTake::Unusable || taken == LockTake::Unopenable;
    if (taken == LockTake::Held || (lockless && flag.state == FlagText::Busy)) {
        if (runningTitle) *runningTitle = flag.title;
        return BusyFlag::Busy;
    }
    if (flag.state == FlagText::Missing) return BusyFlag::Missing;
    if (lockless) {
        // The flag alone then keeps the programs apart, as it did before there was a lock.
        lock.reset();
    } else if (!lock->OfferToThisProcess()) {
        // This process's own run could not share the lock and would refuse itself.
        if (why) *why = lock->Path() + ": " + SystemErrorText(errno);
        return BusyFlag::Unwritable;
    }
    // With the lock ours, whatever the flag said belongs to no run: it is written over.
    if (!WriteBusyFlag(flagPath, title, why)) return BusyFlag::Unwritable;
    // Nothing from here on needs memory: a flag written busy always has its claim.
    m_lock = std::move(lock);
    m_flagPath.swap(flagPath);
    m_title.swap(ownTitle);
    m_taken = true;
    return BusyFlag::Idle;
}

void RunClaim::Release() noexcept {
    if (!m_taken) return;
    m_taken = false;
    bool idle = false;
    try {
        idle = ReadFlagFile(m_flagPath).state == FlagText::Idle || WriteIdleFlag(m_flagPath);
    } catch (...) {
    }
    if (!idle) {
        // No memory (or disk) to replace the file: its first byte, the flag, turns to "0" in place.
        // One byte written is all or nothing, and "0" with the title after it reads idle
        // to every program, the Windows ones too. The title goes after it, so that the
        // file is the idle flag's own text ("0" and a line end), as a replaced one is.
        int fd = ::open(m_flagPath.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) fd = ::open(m_flagPath.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            char head[3] = {};
            if (::pwrite(fd, "0", 1, 0) == 1 && ::pread(fd, head, 3, 0) == 3 && head[1] == '\r' && head[2] == '\n')
                (void)::ftruncate(fd, 3);
            ::close(fd);
        }
    }
    m_lock.reset();
}

bool ResetCalcDatIfIdle(const std::string& startFolder) {
    std::string folder = startFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    FileLock lock(folder + kCalcDatLockName);
    switch (lock.TryTake()) {
        case LockTake::Held: return false;
        // A lock file that this user may not open (another user's) may be held by a run
        // of that user: its "1" stays. Whoever can take the lock resets a dead run's flag.
        case LockTake::Unopenable: return false;
        // Where nobody can hold the lock (no lock file can be made, a file system without
        // locks) no run is known to hold the flag, and a "1" left by a killed run would
        // otherwise refuse every run for good: it is reset, as it always was.
        case LockTake::Unusable:
        case LockTake::Taken: break;
    }
    return WriteIdleFlag(folder + "CALC.DAT");
}

}  // namespace wv
