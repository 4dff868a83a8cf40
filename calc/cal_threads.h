// The solver thread of the main program. A CCalThreads holder builds the request block
// for one run, starts the solver's entry TYDSOLV on a worker thread with it, and keeps
// the thread so that its exit code can be asked for at any later time: 259 while the
// run goes on, then the solver's result (0 completed, 1 cancelled or failed).
//
// The run's first act removes the result file of an earlier run, <folder><title>.KKA, so
// that it never passes for this run's; a run that never starts leaves it.
//
// The holder owns the three texts its request block points at, so they stay valid for
// exactly as long as the solver can read them, whoever else goes away. The solver keeps
// its run in static storage, so one process runs one calculation at a time: a second
// start while a run is going on is refused, whatever "CALC.DAT" says.
#pragma once

#include "calc/calc_run_files.h"
#include "solver/tydsolv.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace wv {

class CCalThreads {
public:
    // The exit code of a thread that has not ended (Windows' STILL_ACTIVE).
    static constexpr int kStillActive = 259;
    // The solver's calculation entry; tests may give a stand-in.
    using SolverEntry = int32_t (*)(CalcRequest*);
    // The solver's stop request for a program that quits mid-run; tests may give a stand-in.
    using SolverStop = void (*)();

    // Builds the request block: folder (ending in '/'), file title and working folder,
    // direction bins, frequency components, the node count along the march direction and
    // the count across it; mode 0 (interactive). The texts are copied.
    CCalThreads(std::string folder, std::string title, std::string workDir, int nDirDiv,
                int nFreqDiv, int nMeshX, int nMeshY, SolverEntry entry = &TYDSOLV,
                SolverStop stop = &TYDSOLVSTOP);
    // A holder whose run is still going cancels it and waits for the thread to end.
    ~CCalThreads();
    CCalThreads(const CCalThreads&) = delete;
    CCalThreads& operator=(const CCalThreads&) = delete;

    // Starts the run on a worker thread and returns at once: 0. Refused with -1 when a
    // run of this process is still going on, or when this holder has already run.
    // Throws std::bad_alloc when the thread cannot be started; nothing is marked then.
    int StartCalc();
    // StartCalc for a run that is claimed once its thread is there: the thread waits
    // before the solver until Go hands it the claim on the start folder's run (which the
    // run shares with its solver and lets go when the solver has returned). A holder
    // that goes without Go ends its thread without a run, exit code 1. So nothing of a
    // run needs memory once "CALC.DAT" says that it runs.
    int StartHeld();
    void Go(RunClaim claim) noexcept;

    // kStillActive while the run goes on (also before StartCalc), then the solver's
    // result; 1 for a start that was refused.
    int GetExitCode() const { return m_exitCode.load(); }
    bool IsRunning() const { return GetExitCode() == kStillActive && m_started; }
    // Waits for the run to end (at once when it has ended or never started; a thread
    // held before its run ends without it).
    void Wait();
    // Asks the running solver to stop after its current column, without the cancel
    // question, and waits for the thread; the run ends as cancelled.
    void CancelAndWait();

    const CalcRequest& GetRequest() const { return m_request; }
    const std::string& GetFolder() const { return m_folder; }
    const std::string& GetTitle() const { return m_title; }
    const std::string& GetWorkDir() const { return m_workDir; }

    // Whether a run of this process is going on; its folder and title when asked.
    static bool IsAnyRunning(std::string* folder = nullptr, std::string* title = nullptr);
    // Whether the run going on is the calculation of <folder><title>.CAL.
    static bool IsRunningFor(const std::string& folder, const std::string& title);

    // Keeps a holder whose owner goes away while its run still goes on (a calculation
    // view closed mid-run) until the run ends; finished holders are dropped on the next
    // call. CancelAndJoinAll cancels and waits for every run of the process, kept so or
    // still with its owner, without the cancel question: the program calls it when it
    // quits, on the thread that owns the holders.
    static void KeepUntilFinished(std::unique_ptr<CCalThreads> holder);
    static void CancelAndJoinAll();

private:
    enum class Gate { Held, Going, Dropped };

    void Run();
    // Ends a thread still held before its run, and joins it: true when it was held.
    bool DropIfHeld();

    std::string m_folder;
    std::string m_title;
    std::string m_workDir;
    // <folder><title>.KKA: the run removes a result file of an earlier run as it starts.
    std::string m_results;
    CalcRequest m_request{};
    SolverEntry m_entry;
    SolverStop m_stop;
    RunClaim m_claim;
    bool m_started = false;
    std::mutex m_gateMutex;
    std::condition_variable m_gateCv;
    Gate m_gate = Gate::Going;
    std::atomic<int> m_exitCode{kStillActive};
    std::thread m_thread;
};

}  // namespace wv
