#include "calc/cal_threads.h"

#include "platform/files.h"
#include "platform/gui_wait.h"

#include <chrono>
#include <mutex>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

namespace wv {

namespace {

// The run of this process, if any: the solver keeps its state in static storage, so
// there is at most one. Its holder lives while it is marked here (the holder's end waits
// for its thread, which takes the mark away last).
struct ActiveRun {
    std::mutex mutex;
    CCalThreads* holder = nullptr;
};

ActiveRun& Active() {
    static ActiveRun run;
    return run;
}

// Holders whose owners went away while their runs went on.
struct Orphans {
    std::mutex mutex;
    std::vector<std::unique_ptr<CCalThreads>> holders;
};

Orphans& OrphanList() {
    static Orphans orphans;
    return orphans;
}

int32_t Length(const std::string& s) { return static_cast<int32_t>(s.size()); }

}  // namespace

CCalThreads::CCalThreads(std::string folder, std::string title, std::string workDir, int nDirDiv,
                         int nFreqDiv, int nMeshX, int nMeshY, SolverEntry entry,
                         SolverStop stop)
    : m_folder(std::move(folder)),
      m_title(std::move(title)),
      m_workDir(std::move(workDir)),
      m_results(m_folder + m_title + ".KKA"),
      m_entry(entry),
      m_stop(stop) {
    m_request.m_pszFolder = m_folder.c_str();
    m_request.m_nFolderLen = Length(m_folder);
    m_request.m_pszTitle = m_title.c_str();
    m_request.m_nTitleLen = Length(m_title);
    m_request.m_pszWorkDir = m_workDir.c_str();
    m_request.m_nWorkDirLen = Length(m_workDir);
    m_request.m_nDirDiv = nDirDiv;
    m_request.m_nFreqDiv = nFreqDiv;
    m_request.m_nMeshX = nMeshX;
    m_request.m_nMeshY = nMeshY;
    m_request.m_nMode = 0;
}

CCalThreads::~CCalThreads() {
    // The request block and its texts die with the holder: the solver must be done
    // with them first.
    CancelAndWait();
}

int CCalThreads::StartCalc() {
    const int started = StartHeld();
    if (started == 0) Go(std::move(m_claim));
    return started;
}

int CCalThreads::StartHeld() {
    if (m_started) return -1;
    ActiveRun& active = Active();
    std::lock_guard<std::mutex> lock(active.mutex);
    if (active.holder != nullptr) {
        m_claim.Release();
        m_exitCode.store(1);
        m_started = true;
        return -1;
    }
    m_gate = Gate::Held;
    // A thread the system has no room for leaves no run marked.
    try {
        m_thread = std::thread(&CCalThreads::Run, this);
    } catch (const std::system_error&) {
        throw std::bad_alloc();
    }
    active.holder = this;
    m_started = true;
    return 0;
}

void CCalThreads::Go(RunClaim claim) noexcept {
    m_claim = std::move(claim);
    {
        std::lock_guard<std::mutex> lock(m_gateMutex);
        m_gate = Gate::Going;
    }
    m_gateCv.notify_all();
}

bool CCalThreads::DropIfHeld() {
    {
        std::lock_guard<std::mutex> lock(m_gateMutex);
        if (m_gate != Gate::Held) return false;
        m_gate = Gate::Dropped;
    }
    m_gateCv.notify_all();
    m_thread.join();
    return true;
}

void CCalThreads::Run() {
    bool going = false;
    {
        std::unique_lock<std::mutex> lock(m_gateMutex);
        m_gateCv.wait(lock, [this] { return m_gate != Gate::Held; });
        going = m_gate == Gate::Going;
    }
    int result = 1;
    if (going) {
        // Only now that the run goes: a run that was refused keeps the earlier results,
        // and no loader takes them for this run's while it goes (the run is marked).
        DeleteFileSilently(m_results);
        result = m_entry(&m_request);
    }
    m_claim.Release();
    {
        ActiveRun& active = Active();
        std::lock_guard<std::mutex> lock(active.mutex);
        active.holder = nullptr;
    }
    m_exitCode.store(result);
}

void CCalThreads::Wait() {
    if (!m_thread.joinable() || DropIfHeld()) return;
    // The run's last words (its end message, closing its window) may need this thread.
    WaitPumping([this] { return GetExitCode() != kStillActive; });
    m_thread.join();
}

void CCalThreads::CancelAndWait() {
    if (!m_thread.joinable() || DropIfHeld()) return;
    // A stop asked before the run has started its march is forgotten when it starts, so
    // the request is repeated until the run has ended.
    while (GetExitCode() == kStillActive) {
        if (m_stop) m_stop();
        int looks = 0;
        WaitPumping([&] { return GetExitCode() != kStillActive || ++looks > 20; });
    }
    m_thread.join();
}

bool CCalThreads::IsAnyRunning(std::string* folder, std::string* title) {
    ActiveRun& active = Active();
    std::lock_guard<std::mutex> lock(active.mutex);
    if (active.holder == nullptr) return false;
    if (folder) *folder = active.holder->m_folder;
    if (title) *title = active.holder->m_title;
    return true;
}

bool CCalThreads::IsRunningFor(const std::string& folder, const std::string& title) {
    std::string f, t;
    return IsAnyRunning(&f, &t) && f == folder && t == title;
}

void CCalThreads::KeepUntilFinished(std::unique_ptr<CCalThreads> holder) {
    Orphans& orphans = OrphanList();
    std::lock_guard<std::mutex> lock(orphans.mutex);
    std::erase_if(orphans.holders, [](const std::unique_ptr<CCalThreads>& h) {
        return h->GetExitCode() != kStillActive;
    });
    if (holder && holder->IsRunning()) orphans.holders.push_back(std::move(holder));
}

void CCalThreads::CancelAndJoinAll() {
    std::vector<std::unique_ptr<CCalThreads>> holders;
    {
        Orphans& orphans = OrphanList();
        std::lock_guard<std::mutex> lock(orphans.mutex);
        holders.swap(orphans.holders);
    }
    for (auto& h : holders) h->CancelAndWait();
    holders.clear();
    // The run still attached to its window. Its owner lets it go on this (the GUI)
    // thread only, so it stays while it is stopped here; its thread is joined, and the
    // owner finds it ended.
    CCalThreads* attached = nullptr;
    {
        ActiveRun& active = Active();
        std::lock_guard<std::mutex> lock(active.mutex);
        attached = active.holder;
    }
    if (attached) attached->CancelAndWait();
}

}  // namespace wv
