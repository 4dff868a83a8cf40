#include "solver/worker_pool.h"

#include "platform/text.h"
#include "solver/solver_hooks.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace wv::solv {

namespace {

std::atomic<int> g_threadOverride{0};

// Between two steps of one column a worker waits: for the column's costliest job, for
// the main thread's writing. It spins this long before it sleeps, so that the next step
// finds it awake: waking a sleeping virtual processor takes tens of microseconds, and a
// column has four steps. A millisecond is about how long the other jobs of a 1000-row
// column on eight threads wait for the costliest; against 200 microseconds it made such
// runs 5 to 15 % faster on the development machine.
constexpr auto kPoolSpinBeforeSleep = std::chrono::microseconds(1000);
template <class Ready>
void SpinFor(std::chrono::steady_clock::duration limit, Ready ready) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (int n = 0; !ready(); ++n) {
        CpuRelax();
        if ((n & 255) == 255 && std::chrono::steady_clock::now() >= until) return;
    }
}

}  // namespace

void SetThreadCountOverride(int n) { g_threadOverride.store(n > 0 ? n : 0); }

int SolverThreadCount() { return ResolveThreadCount(); }

int ResolveThreadCount() {
    const int forced = g_threadOverride.load();
    if (forced > 0) return forced;
    if (const char* env = std::getenv("WAVORA_THREADS")) {
        const int n = WinAtoi(env);
        if (n > 0) return n > 256 ? 256 : n;
    }
    const unsigned hw = std::thread::hardware_concurrency();
    return hw > 0 ? static_cast<int>(hw) : 1;
}

void TeamBarrier::Wait() {
    if (m_members <= 1) return;
    const unsigned phase = m_phase.load(std::memory_order_acquire);
    if (m_arrived.fetch_add(1, std::memory_order_acq_rel) == m_members - 1) {
        m_arrived.store(0, std::memory_order_relaxed);
        m_phase.store(phase + 1, std::memory_order_release);
        m_phase.notify_all();
        return;
    }
    WaitUntil(m_phase, [phase](unsigned p) { return p != phase; });
}

WorkerPool::WorkerPool(int threads) {
    try {
        m_threads.reserve(static_cast<std::size_t>(std::max(threads - 1, 0)));
        for (int w = 1; w < threads; ++w) m_threads.emplace_back([this, w] { WorkerLoop(w); });
    } catch (...) {
        // No destructor runs for a pool that was never made, and a thread still running
        // when its std::thread goes would end the process.
        Stop();
        throw;
    }
}

WorkerPool::~WorkerPool() { Stop(); }

void WorkerPool::Stop() noexcept {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop.store(true);
    }
    m_wake.notify_all();
    for (auto& t : m_threads)
        if (t.joinable()) t.join();
}

void WorkerPool::Keep(std::exception_ptr failure) noexcept {
    if (!m_failed.exchange(true, std::memory_order_acq_rel)) m_failure = std::move(failure);
}

void WorkerPool::Drain(int worker) {
    for (;;) {
        const int task = m_next.fetch_add(1, std::memory_order_relaxed);
        if (task >= m_count) break;
        try {
            (*m_tasks)(task, worker);
        } catch (...) {
            Keep(std::current_exception());
        }
    }
}

void WorkerPool::WorkerLoop(int worker) {
    std::uint64_t seen = 0;
    for (;;) {
        SpinFor(kPoolSpinBeforeSleep, [&] {
            return m_generation.load(std::memory_order_acquire) != seen || m_stop.load(std::memory_order_relaxed);
        });
        if (m_generation.load(std::memory_order_acquire) == seen) {
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_sleepers;
            m_wake.wait(lock, [&] { return m_stop.load() || m_generation.load() != seen; });
            --m_sleepers;
        }
        if (m_stop.load()) return;
        seen = m_generation.load(std::memory_order_acquire);
        if (m_team) {
            if (worker < m_members) {
                try {
                    (*m_team)(worker);
                } catch (...) {
                    Keep(std::current_exception());
                }
            }
        } else {
            Drain(worker);
        }
        // The last one out wakes the caller if it has gone to sleep.
        if (m_pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_callerSleeps) m_done.notify_all();
        }
    }
}

void WorkerPool::Dispatch(int count, int members, const Tasks* tasks, const Team* team) {
    // Every worker acknowledges every job, so the job's fields are never rewritten while a
    // late worker still reads them.
    m_tasks = tasks;
    m_team = team;
    m_count = count;
    m_members = members;
    m_next.store(0, std::memory_order_relaxed);
    m_pending.store(static_cast<int>(m_threads.size()), std::memory_order_relaxed);
    bool wake;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_generation.fetch_add(1, std::memory_order_release);
        wake = m_sleepers > 0;
    }
    if (wake) m_wake.notify_all();

    // The caller's part may throw too; the workers still read the job, so it waits for
    // them all the same.
    if (team) {
        try {
            (*team)(0);
        } catch (...) {
            Keep(std::current_exception());
        }
    } else {
        Drain(0);
    }

    auto done = [&] { return m_pending.load(std::memory_order_acquire) == 0; };
    SpinFor(kPoolSpinBeforeSleep, done);
    if (!done()) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_callerSleeps = true;
        m_done.wait(lock, done);
        m_callerSleeps = false;
    }
    m_tasks = nullptr;
    m_team = nullptr;
    if (m_failed.load(std::memory_order_acquire)) {
        std::exception_ptr failure = std::move(m_failure);
        m_failure = nullptr;
        m_failed.store(false, std::memory_order_relaxed);
        std::rethrow_exception(failure);
    }
}

void WorkerPool::Run(int count, Tasks fn) {
    if (count <= 0) return;
    if (m_threads.empty() || count == 1) {
        for (int t = 0; t < count; ++t) fn(t, 0);
        return;
    }
    Dispatch(count, 0, &fn, nullptr);
}

void WorkerPool::RunTeam(int members, Team fn) {
    if (members <= 1 || m_threads.empty()) {
        fn(0);
        return;
    }
    if (members > Size()) members = Size();
    Dispatch(0, members, nullptr, &fn);
}

}  // namespace wv::solv
