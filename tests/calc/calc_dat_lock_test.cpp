// The busy flag between programs: a run's lock outweighs what "CALC.DAT" says, a starting
// program resets the flag only when no run holds the lock, readers only read, and a flag
// that no run holds (its run was killed, the file damaged) is written idle where the next
// run starts.
#include "calc/calc_run_files.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "support/alloc_faults.h"
#include "support/file_faults.h"
#include "support/lock_holder.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// The kernel's want of memory on opening "CALC.DAT", which no allocation of ours can
// cause: this test program's open() gives ENOMEM for that file while a test asks it to.
namespace {
std::atomic<bool> g_flagOpenWithoutMemory{false};

bool FailsForMemory(const char* path) {
    if (!g_flagOpenWithoutMemory.load() || !path) return false;
    const std::size_t n = std::strlen(path);
    return n >= 9 && std::strcmp(path + n - 9, "/CALC.DAT") == 0;
}

template <typename Open>
int ForwardOpen(const char* name, Open*& real, const char* path, int flags, va_list args) {
    if (FailsForMemory(path)) {
        errno = ENOMEM;
        return -1;
    }
    if (!real) real = reinterpret_cast<Open*>(::dlsym(RTLD_NEXT, name));
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, int)) : 0;
    return real(path, flags, mode);
}
}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    using Open = int(const char*, int, ...);
    static Open* real = nullptr;
    va_list args;
    va_start(args, flags);
    const int fd = ForwardOpen("open", real, path, flags, args);
    va_end(args);
    return fd;
}

extern "C" int open64(const char* path, int flags, ...) {
    using Open = int(const char*, int, ...);
    static Open* real = nullptr;
    va_list args;
    va_start(args, flags);
    const int fd = ForwardOpen("open64", real, path, flags, args);
    va_end(args);
    return fd;
}

namespace wv {
namespace {

using testsupport::FlockOn;
using testsupport::LockHolder;
using testsupport::RunStarted;

std::string Text(const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path, text, nullptr)) return "<missing>";
    return text;
}

class CalcDatLock : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::current_path().string() + "/";
        SetStartFolder(folder);
    }
    std::string folder;
};

TEST_F(CalcDatLock, ResetWritesIdleOnlyWithoutARun) {
    ASSERT_TRUE(AtomicWriteFile(folder + "CALC.DAT", std::string("1\r\ntitle"), nullptr));
    {
        LockHolder run(FlockOn(folder + "CALC.DAT.lock"));
        ASSERT_TRUE(run.Held());
        EXPECT_FALSE(ResetCalcDatIfIdle(folder));
        EXPECT_EQ(Text(folder + "CALC.DAT"), "1\r\ntitle");
    }
    EXPECT_TRUE(ResetCalcDatIfIdle(folder));
    EXPECT_EQ(Text(folder + "CALC.DAT"), "0\r\n");
    // A start folder given without its slash, and a flag file that is not there yet.
    DeleteFileSilently(folder + "CALC.DAT");
    EXPECT_TRUE(ResetCalcDatIfIdle(folder.substr(0, folder.size() - 1)));
    EXPECT_EQ(Text(folder + "CALC.DAT"), "0\r\n");
    EXPECT_FALSE(FileLock::IsHeld(folder + "CALC.DAT.lock")) << "the reset lets go again";
    EXPECT_FALSE(ResetCalcDatIfIdle(folder + "no/such/folder"));
}

TEST_F(CalcDatLock, HeldLockReadsBusyWhateverTheFileSays) {
    struct Case {
        const char* what;
        const char* bytes;  // nullptr: no file
        BusyFlag unlocked;
    };
    const Case cases[] = {
        {"idle", "0\r\n", BusyFlag::Idle},
        {"missing", nullptr, BusyFlag::Missing},
        {"half written", "", BusyFlag::Idle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileSilently(folder + "CALC.DAT");
        if (c.bytes) {
            ASSERT_TRUE(AtomicWriteFile(folder + "CALC.DAT", std::string(c.bytes), nullptr));
        }
        std::string title;
        EXPECT_EQ(ReadBusyFlag(&title), c.unlocked);
        LockHolder run(FlockOn(folder + "CALC.DAT.lock"));
        ASSERT_TRUE(run.Held());
        EXPECT_EQ(ReadBusyFlag(&title), BusyFlag::Busy);
        EXPECT_EQ(title, "");
        run.Release();
        EXPECT_EQ(ReadBusyFlag(nullptr), c.unlocked);
    }
}

// A run killed in its course leaves "1" and its title, and no one holds the lock; a
// damaged file says nothing at all. Readers take either as no run and leave the file
// alone; the next run's claim writes its own busy flag over it, holds the lock until it
// is let go, and leaves the flag idle. While another run holds the lock its flag is left
// as it is, also in the moment between taking the lock and writing the flag; a flag file
// that is a folder cannot be opened.
TEST_F(CalcDatLock, AClaimWritesItsFlagUnderTheLockItHoldsUntilLetGo) {
    const std::string flag = folder + "CALC.DAT";
    const std::string lock = folder + "CALC.DAT.lock";
    const std::string busy = "1\r\nROAD\r\n";
    {
        LockHolder run(RunStarted(folder, "ROAD"));
        ASSERT_TRUE(run.Held());
        std::string title;
        EXPECT_EQ(ReadBusyFlag(&title), BusyFlag::Busy);
        EXPECT_EQ(title, "ROAD");
        EXPECT_TRUE(IsCalcRunGoingOn(folder + "ROAD.TYD"));
        RunClaim claim;
        EXPECT_EQ(claim.Take("BAY", &title, nullptr), BusyFlag::Busy);
        EXPECT_EQ(title, "ROAD");
        EXPECT_FALSE(claim.IsTaken());
        EXPECT_EQ(Text(flag), busy) << "a running run's flag is not touched";
        run.Kill();
    }
    ASSERT_EQ(Text(flag), busy) << "the killed run's flag is left behind";
    for (const std::string& left : {busy, std::string(), std::string("hello")}) {
        SCOPED_TRACE(left);
        ASSERT_TRUE(AtomicWriteFile(flag, left, nullptr));
        ASSERT_FALSE(FileLock::IsHeld(lock));
        std::string title = "x";
        EXPECT_EQ(ReadBusyFlag(&title), BusyFlag::Idle);
        EXPECT_EQ(title, "");
        EXPECT_FALSE(IsCalcRunGoingOn(folder + "ROAD.TYD"));
        EXPECT_EQ(Text(flag), left) << "a reader writes nothing";
        {
            RunClaim claim;
            EXPECT_EQ(claim.Take("BAY", &title, nullptr), BusyFlag::Idle);
            EXPECT_EQ(Text(flag), "1\r\nBAY\r\n");
            // Held for the run, against another process and against a second claim here.
            EXPECT_TRUE(FileLock::IsHeld(lock));
            LockHolder other(FlockOn(lock));
            EXPECT_FALSE(other.Held());
            RunClaim second;
            EXPECT_EQ(second.Take("ROAD", &title, nullptr), BusyFlag::Busy);
            EXPECT_EQ(title, "BAY");
            // The batch's next entry under the same claim.
            EXPECT_EQ(claim.Take("BAY2", nullptr, nullptr), BusyFlag::Idle);
            EXPECT_EQ(Text(flag), "1\r\nBAY2\r\n");
        }
        EXPECT_EQ(Text(flag), "0\r\n") << "a claim given up before its run leaves the flag idle";
        EXPECT_FALSE(FileLock::IsHeld(lock));
    }

    // A run that has taken the lock and not yet written its flag, in another process and
    // in this one (the solver thread's lock): the flag an earlier run left stays.
    ASSERT_TRUE(AtomicWriteFile(flag, std::string("1\r\nOLD\r\n"), nullptr));
    std::string title;
    {
        LockHolder starting(FlockOn(lock));
        ASSERT_TRUE(starting.Held());
        EXPECT_EQ(RunClaim().Take("BAY", &title, nullptr), BusyFlag::Busy);
        EXPECT_EQ(title, "OLD");
    }
    {
        FileLock own(lock);
        ASSERT_TRUE(own.TryLock());
        EXPECT_EQ(ReadBusyFlag(nullptr), BusyFlag::Busy);
        EXPECT_EQ(RunClaim().Take("BAY", nullptr, nullptr), BusyFlag::Busy);
    }
    EXPECT_EQ(Text(flag), "1\r\nOLD\r\n");

    DeleteFileSilently(flag);
    std::filesystem::create_directory(flag);
    EXPECT_EQ(ReadBusyFlag(nullptr), BusyFlag::Missing);
    EXPECT_EQ(RunClaim().Take("BAY", nullptr, nullptr), BusyFlag::Missing);
    EXPECT_TRUE(std::filesystem::is_directory(flag));
}

// Where nobody can hold the lock (here a folder in its place; another user's lock file
// or a file system without locks alike) the flag's text decides, as it did before there
// was a lock: a live run's "1" is busy, and a run may still start over "0".
TEST_F(CalcDatLock, WithoutAUsableLockTheFlagsTextDecides) {
    const std::string flag = folder + "CALC.DAT";
    std::filesystem::create_directory(folder + "CALC.DAT.lock");
    ASSERT_EQ(FileLock::Probe(folder + "CALC.DAT.lock"), LockState::Unusable);
    ASSERT_TRUE(AtomicWriteFile(flag, std::string("1\r\nROAD\r\n"), nullptr));
    std::string title;
    EXPECT_EQ(ReadBusyFlag(&title), BusyFlag::Busy);
    EXPECT_EQ(title, "ROAD");
    EXPECT_EQ(RunClaim().Take("BAY", &title, nullptr), BusyFlag::Busy);
    EXPECT_EQ(title, "ROAD");
    EXPECT_EQ(Text(flag), "1\r\nROAD\r\n");

    ASSERT_TRUE(AtomicWriteFile(flag, std::string("0\r\n"), nullptr));
    EXPECT_EQ(ReadBusyFlag(nullptr), BusyFlag::Idle);
    {
        RunClaim claim;
        EXPECT_EQ(claim.Take("BAY", nullptr, nullptr), BusyFlag::Idle);
        EXPECT_EQ(Text(flag), "1\r\nBAY\r\n");
        EXPECT_EQ(ReadBusyFlag(&title), BusyFlag::Busy);
        EXPECT_EQ(title, "BAY");
    }
    EXPECT_EQ(Text(flag), "0\r\n");
}

// A named pipe at the lock's name, or a link to a pipe or a device, is no lock for anyone,
// as on a file system without locks, and nothing waits on it: a user who may only read the
// lock file opens it for reading, which on a pipe waits for a writer. What it is does not
// depend on whether this user may open it (another user's 0600 pipe): the start-up resets
// a dead run's flag and the next run goes by the flag.
TEST_F(CalcDatLock, ANamedPipeAtTheLocksNameIsNoLockAndNeverWaits) {
    const std::string flag = folder + "CALC.DAT", lock = folder + kCalcDatLockName;
    ASSERT_EQ(::mkfifo((folder + "pipe").c_str(), 0644), 0);
    for (int k = 0; k < 9; ++k) {
        const char* named = std::array{"pipe", "link to a pipe", "link to a device"}[k / 3];
        const char* open = std::array{"", "openwrite:*:EACCES:CALC.DAT.lock", "open:*:EACCES:CALC.DAT.lock"}[k % 3];
        SCOPED_TRACE(std::string(named) + " " + open);
        std::filesystem::remove(lock);
        if (named[0] == 'p') ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
        else ASSERT_EQ(::symlink(named[10] == 'p' ? "pipe" : "/dev/null", lock.c_str()), 0);
        ASSERT_TRUE(AtomicWriteFile(flag, std::string("1\r\nDEAD\r\n"), nullptr));
        EXPECT_EXIT(
            {
                ::alarm(20);  // a hang fails
                ::setenv("WAVORA_TEST_FAULTS", open, 1);
                faults::ArmFromEnvironment();
                if (!ResetCalcDatIfIdle(folder) || Text(flag) != "0\r\n") std::_Exit(2);
                RunClaim claim;
                if (claim.Take("BAY", nullptr, nullptr) != BusyFlag::Idle || Text(flag) != "1\r\nBAY\r\n") std::_Exit(3);
                claim.Release();
                std::_Exit(Text(flag) == "0\r\n" ? 0 : 4);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// A named pipe in the flag's place is no flag: it reads as missing without waiting for a
// writer, a run is refused for it, and the start-up leaves it.
TEST_F(CalcDatLock, AFlagThatIsNoFileIsMissingAndNeverWaits) {
    ASSERT_EQ(::mkfifo((folder + "CALC.DAT").c_str(), 0644), 0);
    EXPECT_EXIT(
        {
            ::alarm(20);  // a hang fails
            const bool missing = ReadBusyFlag(nullptr) == BusyFlag::Missing &&
                                 RunClaim().Take("BAY", nullptr, nullptr) == BusyFlag::Missing;
            std::_Exit(missing && !ResetCalcDatIfIdle(folder) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    struct stat st {};
    ASSERT_EQ(::lstat((folder + "CALC.DAT").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A claim given up when no memory is left (a command's refusal for want of it) cannot
// replace the flag file: its flag still goes idle, in place, to the idle flag's own text,
// and the lock is let go.
TEST_F(CalcDatLock, AClaimLetGoWithNoMemoryLeftLeavesTheFlagIdle) {
    const std::string flag = folder + "CALC.DAT";
    const std::string lock = folder + "CALC.DAT.lock";
    ASSERT_TRUE(AtomicWriteFile(flag, std::string("0\r\n"), nullptr));
    EXPECT_EXIT(
        {
            auto claim = std::make_unique<RunClaim>();
            if (claim->Take("BAY", nullptr, nullptr) != BusyFlag::Idle) std::_Exit(2);
            allocfaults::Arm(1, allocfaults::Mode::FromThereOn);
            claim.reset();
            const bool fired = allocfaults::Fired();
            allocfaults::Disarm();
            std::_Exit(fired ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Text(flag), "0\r\n");
    EXPECT_EQ(ReadBusyFlag(nullptr), BusyFlag::Idle);
    EXPECT_FALSE(FileLock::IsHeld(lock));
}

// A flag the system has no memory to open is no missing flag: the command refuses for
// want of memory and the flag stays as it was.
TEST_F(CalcDatLock, AFlagTheSystemHasNoMemoryToOpenIsNoMemory) {
    const std::string flag = folder + "CALC.DAT";
    ASSERT_TRUE(AtomicWriteFile(flag, std::string("0\r\n"), nullptr));
    g_flagOpenWithoutMemory = true;
    RunClaim claim;
    EXPECT_THROW(claim.Take("BAY", nullptr, nullptr), std::bad_alloc);
    EXPECT_THROW(ReadBusyFlag(nullptr), std::bad_alloc);
    g_flagOpenWithoutMemory = false;
    EXPECT_EQ(Text(flag), "0\r\n");
    EXPECT_FALSE(FileLock::IsHeld(folder + "CALC.DAT.lock"));
}

// A run that ends on a full disk cannot replace the flag file either: its flag goes idle
// in place, never left saying that the run goes on.
TEST_F(CalcDatLock, AClaimLetGoOnAFullDiskLeavesTheFlagIdle) {
    const std::string flag = folder + "CALC.DAT";
    ASSERT_TRUE(AtomicWriteFile(flag, std::string("0\r\n"), nullptr));
    EXPECT_EXIT(
        {
            RunClaim claim;
            if (claim.Take("BAY", nullptr, nullptr) != BusyFlag::Idle) std::_Exit(2);
            ::setenv("WAVORA_TEST_FAULTS", "write:*:ENOSPC", 1);
            faults::ArmFromEnvironment();
            claim.Release();
            std::_Exit(Text(flag) == "0\r\n" ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadBusyFlag(nullptr), BusyFlag::Idle);
}

}  // namespace
}  // namespace wv
