// The lock that keeps programs off each other's busy flag, and the version text.
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/lock_file_create.h"
#include "platform/sysver.h"
#include "support/lock_holder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace wv {
namespace {

using testsupport::FlockOn;
using testsupport::LockHolder;

TEST(FileLock, OneHolderAtATimeWithinAndAcrossProcesses) {
    const std::string path = "run.lock";
    {
        FileLock a(path);
        ASSERT_TRUE(a.TryLock());
        EXPECT_TRUE(a.TryLock()) << "taking a held lock again is a no-op";
        EXPECT_TRUE(FileLock::IsHeld(path));
        FileLock b(path);
        EXPECT_FALSE(b.TryLock()) << "a second holder in the same process";
        {
            // The forked child shares this process's descriptors until it ends.
            LockHolder child(FlockOn(path));
            EXPECT_FALSE(child.Held());
        }
        a.Unlock();
        EXPECT_FALSE(a.IsLocked());
        EXPECT_FALSE(FileLock::IsHeld(path));
        EXPECT_TRUE(b.TryLock());
    }
    // Released by the destructor.
    EXPECT_FALSE(FileLock::IsHeld(path));

    LockHolder child(FlockOn(path));
    ASSERT_TRUE(child.Held());
    FileLock c(path);
    EXPECT_TRUE(FileLock::IsHeld(path));
    EXPECT_FALSE(c.TryLock());
    // The kernel lets go of a lock whose holder has ended.
    child.Release();
    EXPECT_FALSE(FileLock::IsHeld(path));
    EXPECT_TRUE(c.TryLock());
}

// Someone who only asks whether the lock is held (here another descriptor of this
// process) holds a shared lock for a moment: a taker waits that out and takes the lock.
TEST(FileLock, ATakerWaitsOutTheMomentOfOneWhoAsks) {
    const std::string path = "run.lock";
    const int asking = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(asking, 0);
    ASSERT_EQ(::flock(asking, LOCK_SH | LOCK_NB), 0);
    std::thread done([asking] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::close(asking);
    });
    FileLock taker(path);
    EXPECT_EQ(taker.TryTake(), LockTake::Taken);
    done.join();
}

// Every user of the folder shares the lock file: it is made 0666 whatever the maker's
// umask, and one left narrower (by a version that went by the umask) is widened by its
// owner's next look.
TEST(FileLock, ItsFileIsOpenToEveryUserWhateverTheUmask) {
    const mode_t before = ::umask(077);
    FileLock made("made.lock");
    EXPECT_TRUE(made.TryLock());
    EXPECT_EQ(FileLock::Probe("asked.lock"), LockState::Free);
    ::close(::open("narrow.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    EXPECT_EQ(FileLock::Probe("narrow.lock"), LockState::Free);
    ::umask(before);
    for (const char* path : {"made.lock", "asked.lock", "narrow.lock"}) {
        struct stat st {};
        ASSERT_EQ(::stat(path, &st), 0) << path;
        EXPECT_EQ(st.st_mode & 07777, 0666u) << path;
    }
}

// Where the file system has no unnamed files the lock file is made under a temporary
// name and then linked in: under its own name it has its whole mode whatever the umask,
// a file already there stays as it is, and no temporary name is left.
TEST(FileLock, MadeUnderATemporaryNameItAppearsWithItsWholeMode) {
    ::close(::open("there.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    struct stat there {}, made {}, after {};
    ASSERT_EQ(::stat("there.lock", &there), 0);
    const mode_t before = ::umask(077);
    const int fd = CreateLockUnderTemporaryName("made.lock", 0666);
    const int again = CreateLockUnderTemporaryName("there.lock", 0666);
    const int err = errno;
    ::umask(before);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(again, -1);
    EXPECT_EQ(err, EEXIST);
    ASSERT_EQ(::stat("made.lock", &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0666u);
    ASSERT_EQ(::stat("there.lock", &after), 0);
    EXPECT_EQ(after.st_ino, there.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2) << "a temporary name is left";
}

// Only a lock file itself is widened: not a file reached through a link (one put in a
// folder everyone may write would open another file to all), one with a second name, or
// one with something in it.
TEST(FileLock, OnlyAnEmptyFileOfOneNameIsWidened) {
    auto narrow = [](const char* path, const char* bytes) {
        const int fd = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << path;
        EXPECT_EQ(::write(fd, bytes, std::strlen(bytes)), static_cast<ssize_t>(std::strlen(bytes)));
        ::close(fd);
    };
    narrow("target", "");
    ASSERT_EQ(::symlink("target", "linked.lock"), 0);
    narrow("twice.lock", "");
    ASSERT_EQ(::link("twice.lock", "second name"), 0);
    narrow("full.lock", "x");
    narrow("plain.lock", "");
    for (const char* path : {"linked.lock", "twice.lock", "full.lock", "plain.lock"}) {
        EXPECT_EQ(FileLock::Probe(path), LockState::Free) << path;
        struct stat st {};
        ASSERT_EQ(::stat(path, &st), 0) << path;
        EXPECT_EQ(st.st_mode & 07777, std::strcmp(path, "plain.lock") == 0 ? 0666u : 0600u) << path;
    }
}

TEST(FileLock, AFolderThatIsNotThereLocksNothing) {
    FileLock lock("no/such/folder/run.lock");
    EXPECT_FALSE(lock.TryLock());
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_FALSE(FileLock::IsHeld("no/such/folder/run.lock"));
}

TEST(SysVer, FirstLineWithoutItsLineEnd) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string expect;
    };
    const Case cases[] = {
        {"windows line end", "V1.2\r\n", "V1.2"},
        {"unix line end", "V1.2\n", "V1.2"},
        {"no line end", "V1.2", "V1.2"},
        {"more lines", "V3.0 2026/12/01\r\nsecond line\r\n", "V3.0 2026/12/01"},
        {"lone carriage return", "V1.2\rrest", "V1.2"},
        {"empty file", "", ""},
        {"empty first line", "\r\nV9\r\n", ""},
        {"cp932 bytes kept", "\x83\x6F\x81\x5B\x83\x57\x83\x87\x83\x93 1\r\n",
         "\x83\x6F\x81\x5B\x83\x57\x83\x87\x83\x93 1"},
        {"long line", std::string(2000, 'x') + "\r\n", std::string(1023, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(AtomicWriteFile("SYSVER.DAT", c.bytes, nullptr));
        bool opened = false;
        EXPECT_EQ(ReadSysVer("./", &opened), c.expect);
        EXPECT_TRUE(opened);
        EXPECT_EQ(ReadSysVer("."), c.expect) << "folder without a trailing slash";
    }
    DeleteFileSilently("SYSVER.DAT");
    bool opened = true;
    EXPECT_EQ(ReadSysVer("./", &opened), "");
    EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace wv
