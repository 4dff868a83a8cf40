// Memory that runs out at each allocation of a command in turn (tests/support/alloc_faults.h
// does the failing): the sweep runs the command once per n in a forked child, in both
// modes, and counts what came of it. For the test programs that link wavora_test_alloc.
#pragma once

#include "platform/file_calls.h"
#include "platform/files.h"
#include "support/alloc_faults.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace wv::allocsweep {

// Moves into a folder named after the running test inside its scratch folder, which the
// other tests of its program share: a sweep puts back the files of the current folder, and
// removes every file made meanwhile.
inline void EnterOwnFolder() {
    const std::filesystem::path base = std::filesystem::current_path();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path folder = base;
    if (info) folder /= std::string(info->test_suite_name()) + "." + info->name();
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
}

// The plain files of the current folder, kept to be put back as they were: what a command
// run in a child process changed of them goes again.
class FolderFiles {
public:
    FolderFiles() {
        for (const auto& e : std::filesystem::directory_iterator("."))
            if (e.is_regular_file()) ReadWholeFile(e.path().string(), m_files[e.path().filename().string()], nullptr);
    }
    void PutBack() const {
        for (const auto& e : std::filesystem::directory_iterator("."))
            if (e.is_regular_file() && m_files.count(e.path().filename().string()) == 0)
                std::filesystem::remove(e.path());
        for (const auto& [name, bytes] : m_files) {
            std::string now;
            if (!FileExists(name) || !ReadWholeFile(name, now, nullptr) || now != bytes) {
                EXPECT_TRUE(AtomicWriteFile(name, bytes, nullptr)) << name;
            }
        }
    }

private:
    std::map<std::string, std::string> m_files;  // name, bytes
};

// How the sweep in progress makes allocations fail (SweepFailingAllocations sets it).
inline allocfaults::Mode& SweepMode() {
    static allocfaults::Mode mode = allocfaults::Mode::Once;
    return mode;
}

// The n-th allocation from now fails (and, in the sweep's second mode, every later one),
// for the life of the scope.
struct FailingAllocation {
    explicit FailingAllocation(long n) { allocfaults::Arm(n, SweepMode()); }
    ~FailingAllocation() { allocfaults::Disarm(); }
};

// What `command` returns when the n-th allocation from its start fails.
template <class Command>
auto WithFailingAllocation(long n, Command&& command) {
    FailingAllocation failing(n);
    return command();
}

// What came of a command whose allocation failed.
enum class Outcome { Refused = 0, Wrong = 1, Completed = 2 };

// The attempts of one mode of a sweep.
struct SweepCount {
    long attempts = 0, refused = 0, completed = 0;
    long wrong = 0, thrown = 0, ended = 0, hung = 0;
    std::vector<long> faults;  // the n of each attempt that went wrong
    std::string Summary() const {
        std::string s = std::to_string(attempts) + " runs: " + std::to_string(refused) + " refused, " +
                        std::to_string(completed) + " completed, " + std::to_string(wrong) + " not as it was, " +
                        std::to_string(thrown) + " an exception out of the command, " + std::to_string(ended) +
                        " ended by a signal, " + std::to_string(hung) + " hung";
        if (!faults.empty()) s += "; at";
        for (std::size_t i = 0; i < faults.size() && i < 40; ++i) s += " " + std::to_string(faults[i]);
        return s;
    }
};

struct SweepTally {
    SweepCount once;         // the n-th allocation alone fails, every n
    SweepCount fromThereOn;  // every allocation from the n-th on fails
    bool Faultless() const { return once.faults.empty() && fromThereOn.faults.empty(); }
    std::string Summary() const {
        return "one allocation failing: " + once.Summary() + "\n  every allocation from the n-th on failing: " +
               fromThereOn.Summary();
    }
};

// Memory that runs out at each allocation of a command in turn, as SQLite tests it, in
// two modes, each for every n: the n-th allocation alone fails; then every allocation
// from the n-th on fails (memory that does not come back). `attempt(n)` runs the command
// under FailingAllocation(n) and judges what it left. Each attempt runs in a child
// process of its own from the state the test set up, and the files of the current folder
// (the test's own: EnterOwnFolder) are put back after it; an attempt that lets an
// exception out, ends by a signal or takes 20 s (a hang) is a fault too. A mode ends at
// the first n the command no longer reaches. The counts are printed for the record.
inline SweepTally SweepFailingAllocations(const std::function<Outcome(long)>& attempt) {
    // Syncs to the disk are no part of what is tested here, and would take most of the time.
    const FileCalls* const before = &ActiveFileCalls();
    FileCalls unsynced = *before;
    unsynced.fsync = [](int) { return 0; };
    unsynced.syncFolder = [](const char*) { return 0; };
    UseFileCalls(&unsynced);
    SweepTally tally;
    const FolderFiles files;
    for (const allocfaults::Mode mode : {allocfaults::Mode::Once, allocfaults::Mode::FromThereOn}) {
        SweepMode() = mode;
        SweepCount& count = mode == allocfaults::Mode::Once ? tally.once : tally.fromThereOn;
        for (long n = 1;; ++n) {
            const pid_t pid = ::fork();
            if (pid < 0) {
                ADD_FAILURE() << "no child process for allocation " << n;
                break;
            }
            if (pid == 0) {
                // An abort is counted, not reported at length.
                for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE}) std::signal(sig, SIG_DFL);
                ::alarm(20);
                int code = 3;  // an exception out of the command, which would end the program
                try {
                    code = static_cast<int>(attempt(n));
                } catch (...) {
                }
                std::_Exit(code + (allocfaults::Fired() ? 0 : 8));
            }
            int status = 0;
            ::waitpid(pid, &status, 0);
            files.PutBack();
            if (WIFEXITED(status) && (WEXITSTATUS(status) & 8) != 0) break;
            ++count.attempts;
            if (WIFEXITED(status) && WEXITSTATUS(status) == static_cast<int>(Outcome::Refused)) {
                ++count.refused;
                continue;
            }
            if (WIFEXITED(status) && WEXITSTATUS(status) == static_cast<int>(Outcome::Completed)) {
                ++count.completed;
                continue;
            }
            count.faults.push_back(n);
            if (WIFSIGNALED(status))
                ++(WTERMSIG(status) == SIGALRM ? count.hung : count.ended);
            else
                ++(WEXITSTATUS(status) == 3 ? count.thrown : count.wrong);
        }
    }
    SweepMode() = allocfaults::Mode::Once;
    UseFileCalls(before);
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::printf("[alloc-sweep] %s\n  %s\n", info ? info->name() : "", tally.Summary().c_str());
    return tally;
}

}  // namespace wv::allocsweep
