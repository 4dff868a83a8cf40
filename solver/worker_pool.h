// A small fixed pool of threads for the work of one column: independent tasks (row
// blocks of the wave quantities, the statistics and the records; small segments) and
// teams of threads that solve one system together. Which thread runs what never enters
// a result: tasks write only their own slots, and a team's sums run in a fixed order of
// their own (segment_solver.h).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace wv::solv {

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("" ::: "memory");
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// How long a wait inside a job spins before it sleeps: the waits inside a column last
// microseconds, and waking a sleeper costs about as much again.
inline constexpr std::chrono::microseconds kSpinBeforeSleep{200};

// Waits until ready(counter's value) is true: spinning first, then sleeping on the
// counter, so that on a loaded machine the thread that is waited for gets the
// processor. Whoever changes the counter notifies.
template <class T, class Ready>
void WaitUntil(std::atomic<T>& counter, Ready ready) {
    if (ready(counter.load(std::memory_order_acquire))) return;
    const auto until = std::chrono::steady_clock::now() + kSpinBeforeSleep;
    for (int n = 1;; ++n) {
        if (ready(counter.load(std::memory_order_acquire))) return;
        CpuRelax();
        if ((n & 63) == 0 && std::chrono::steady_clock::now() >= until) break;
    }
    for (;;) {
        const T seen = counter.load(std::memory_order_acquire);
        if (ready(seen)) return;
        counter.wait(seen, std::memory_order_acquire);
    }
}

// A barrier for the members of one team.
class TeamBarrier {
public:
    explicit TeamBarrier(int members) : m_members(members) {}
    // Between two uses, while no member waits.
    void Reset(int members) {
        m_members = members;
        m_arrived.store(0, std::memory_order_relaxed);
    }
    void Wait();

private:
    int m_members;
    alignas(64) std::atomic<int> m_arrived{0};
    alignas(64) std::atomic<unsigned> m_phase{0};
};

// A callable handed to the pool for the length of one call, not copied: a std::function
// takes memory for what it wraps, and the columns of a run take none.
template <class Signature>
class CallRef;
template <class R, class... Args>
class CallRef<R(Args...)> {
public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<F>, CallRef>>>
    CallRef(F&& f) noexcept  // NOLINT(google-explicit-constructor): called with lambdas
        : m_object(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          m_call([](void* object, Args... args) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(object))(std::forward<Args>(args)...);
          }) {}
    R operator()(Args... args) const { return m_call(m_object, std::forward<Args>(args)...); }

private:
    void* m_object;
    R (*m_call)(void*, Args...);
};

class WorkerPool {
public:
    using Tasks = CallRef<void(int task, int worker)>;
    using Team = CallRef<void(int member)>;

    // `threads` counts the calling thread, which takes part in every Run.
    // Throws what making a thread throws (std::system_error, std::bad_alloc), with the
    // threads made before stopped again.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int Size() const { return static_cast<int>(m_threads.size()) + 1; }
    // Calls fn(task, worker) for every task in 0..count-1 and returns when all are done.
    // worker is in 0..Size()-1 and names the per-thread work space to use. An exception
    // that a task lets out ends no thread: the first one is thrown again here, once every
    // thread is done with the job (the other tasks still run).
    void Run(int count, Tasks fn);
    // Calls fn(member) on `members` threads at the same time (member 0 is the caller),
    // for work whose members wait for each other; members <= Size(). The first exception
    // a member lets out is thrown again here once every member has returned: members
    // that wait for one that threw are not released, so fn must not throw where another
    // member waits for it.
    void RunTeam(int members, Team fn);

private:
    void WorkerLoop(int worker);
    void Dispatch(int count, int members, const Tasks* tasks, const Team* team);
    void Drain(int worker);
    void Keep(std::exception_ptr failure) noexcept;
    void Stop() noexcept;

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    int m_sleepers = 0;
    bool m_callerSleeps = false;
    // The job of the current generation; written only while every worker is idle.
    const Tasks* m_tasks = nullptr;
    const Team* m_team = nullptr;
    int m_count = 0;
    int m_members = 0;
    alignas(64) std::atomic<std::uint64_t> m_generation{0};
    alignas(64) std::atomic<int> m_next{0};
    alignas(64) std::atomic<int> m_pending{0};
    std::atomic<bool> m_stop{false};
    // The first exception of the current job, for its caller.
    std::atomic<bool> m_failed{false};
    std::exception_ptr m_failure;
};

// Threads for a run: the override of the tests, else WAVORA_THREADS, else the
// hardware's count.
int ResolveThreadCount();

}  // namespace wv::solv
