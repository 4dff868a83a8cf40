#include "batch/batch_queue.h"

#include "batch/batch_messages.h"
#include "batch/cal_counts.h"
#include "calc/calc_messages.h"
#include "calc/calc_run_files.h"
#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui_service.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <new>
#include <utility>

namespace wv {

namespace {

// Made at start: a refusal for want of memory needs none to be shown.
const ReadyMessage kNoMemoryRefusal(batchmsg::kNoMemoryToStart, batchmsg::kCalcCaption);

void Message(const std::string& text, const char* caption, MbIcon icon = MbIcon::None) {
    Ui().MessageBox(text, caption, MbButtons::Ok, icon);
}

// Absolute, so that the folder of every entry ends in '/' and names the same place
// whatever the current folder is when the entry runs.
std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path abs = std::filesystem::absolute(path, ec);
    return ec ? path : abs.lexically_normal().string();
}

// The solver's working folder: the start folder without its closing '/'.
std::string WorkFolder() {
    std::string folder = StartFolder();
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// What a row shows. A row text that finds no memory stays as it was: the entries, their
// files and the batch are what counts, and none of them waits on a label.
void ShowState(BatchRowSink& rows, int row, const char* state) noexcept {
    try {
        rows.SetRowState(row, state);
    } catch (const std::bad_alloc&) {
    }
}

// Clears the solver-running mark however the call ends. The window's commands ask the
// queue themselves, so a hook that finds no memory changes only how they look.
class SolverRunningScope {
public:
    SolverRunningScope(bool& flag, BatchRowSink& rows) : m_flag(flag), m_rows(rows) {
        m_flag = true;
        Tell(true);
    }
    ~SolverRunningScope() {
        m_flag = false;
        Tell(false);
    }

private:
    void Tell(bool running) noexcept {
        try {
            m_rows.SolverRunning(running);
        } catch (const std::bad_alloc&) {
        }
    }

    bool& m_flag;
    BatchRowSink& m_rows;
};

// Moves a result file out of its name, so that it can come back (true when it was moved).
bool SetAside(const std::string& file, const std::string& aside) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::rename(file.c_str(), aside.c_str()) == 0;
}

}  // namespace

CBatchQueue::CBatchQueue(BatchRowSink& rows, Solver solver) : m_rows(rows), m_solver(std::move(solver)) {}

int CBatchQueue::OnBatchOpen(const std::vector<std::string>& paths) {
    if (m_bSolverRunning) return 0;
    // Every file is read before anything is queued, and the rows go into the list before
    // their entries into the queue, which then needs no memory: an Open that runs out of
    // it queues none of its files.
    std::vector<BatchEntry> entries;
    std::vector<BatchRowText> rows;
    std::string refused;
    for (const std::string& given : paths) {
        if (m_nEntryCount + static_cast<int>(entries.size()) >= kMaxEntries) {
            refused += "\n" + given;
            continue;
        }
        std::string path = AbsolutePath(given);
        DecContents dec;
        std::string err;
        if (!ReadDecFile(path, dec, &err)) {
            Message(err, batchmsg::kOpenDialogTitle, MbIcon::Warning);
            continue;
        }
        rows.push_back(BatchRowText{FileTitleOf(path), Cp932ToUtf8(dec.title)});
        BatchEntry e;
        e.path = std::move(path);
        e.p1 = dec.p1;
        e.p2 = dec.p2;
        e.p3 = dec.p3;
        e.p4 = dec.p4;
        e.p5 = dec.p5;
        entries.push_back(std::move(e));
    }
    if (!rows.empty()) m_rows.InsertRows(m_nEntryCount, rows, batchmsg::kStateWaiting);
    for (BatchEntry& e : entries) m_entries[static_cast<std::size_t>(m_nEntryCount++)] = std::move(e);
    if (!refused.empty()) Message(batchmsg::kQueueFull + refused, batchmsg::kOpenDialogTitle, MbIcon::Warning);
    return static_cast<int>(entries.size());
}

void CBatchQueue::OnDelete(int row) {
    if (m_bSolverRunning || row < 0 || row >= m_nEntryCount) return;
    if (row < m_nNextEntry) {
        Message(batchmsg::kCannotDelete, batchmsg::kDeleteCaption);
        return;
    }
    // The row goes first; the entries then move up without needing memory.
    m_rows.DeleteRow(row);
    for (int i = row; i + 1 < kMaxEntries; ++i)
        m_entries[static_cast<std::size_t>(i)] = std::move(m_entries[static_cast<std::size_t>(i) + 1]);
    m_entries[kMaxEntries - 1] = BatchEntry();
    --m_nEntryCount;
}

void CBatchQueue::OnDeleteAll() {
    if (m_bSolverRunning) return;
    bool busy = false;
    if (!FlagIsIdle(nullptr, true, &busy)) {
        if (busy) Message(batchmsg::kCannotNow, batchmsg::kCalcCaption);
        return;
    }
    if (m_nEntryCount == 0) return;
    if (Ui().MessageBox(batchmsg::kDeleteAllQuestion, batchmsg::kConfirmCaption, MbButtons::OkCancel,
                        MbIcon::Warning) != IDOK)
        return;
    m_rows.DeleteAllRows();
    // Entries beyond the count are empty, whichever way they were left.
    for (BatchEntry& e : m_entries) e = BatchEntry();
    m_nEntryCount = 0;
    m_nNextEntry = 0;
}

void CBatchQueue::OnBatchStart() {
    if (m_bSolverRunning) return;
    m_nNextEntry = 0;
    bool toRun = false;
    std::string title;
    try {
        for (int i = 0; i < m_nEntryCount && !toRun; ++i) {
            if (m_entries[static_cast<std::size_t>(i)].state == 0) {
                title = FileTitleOf(m_entries[static_cast<std::size_t>(i)].path);
                toRun = true;
            }
        }
    } catch (const std::bad_alloc&) {
        kNoMemoryRefusal.Show();
        return;
    }
    if (FlagIsIdle(toRun ? &title : nullptr, false, nullptr)) m_bBatchRunning = true;
}

bool CBatchQueue::FlagIsIdle(const std::string* runTitle, bool busyIsSilent, bool* busy) {
    if (busy) *busy = false;
    try {
        std::string running, why;
        const BusyFlag flag = runTitle ? m_claim.Take(*runTitle, &running, &why) : ReadBusyFlag(&running);
        switch (flag) {
            case BusyFlag::Idle: return true;
            case BusyFlag::Missing: Message(batchmsg::kCannotOpenCalcDat, batchmsg::kCalcCaption); return false;
            case BusyFlag::Unwritable:
                Message(std::string(calcmsg::kCalcDatWriteFailed) + "\n(" + why + ")", batchmsg::kCalcCaption);
                return false;
            case BusyFlag::Busy:
                if (busy) *busy = true;
                if (!busyIsSilent)
                    Message(std::string(batchmsg::kRunningHead) + running + batchmsg::kRunningTail,
                            batchmsg::kCalcCaption);
                return false;
        }
    } catch (const std::bad_alloc&) {
        // Nothing of the run has started: the batch stays off, as for a busy flag.
        kNoMemoryRefusal.Show();
    }
    return false;
}

// The entry before the next one has run to its end.
void CBatchQueue::FinishPrevious() noexcept {
    if (m_nNextEntry > 0 && m_nNextEntry <= m_nEntryCount) ShowState(m_rows, m_nNextEntry - 1, batchmsg::kStateFinished);
}

void CBatchQueue::SwitchOff() {
    m_bBatchRunning = false;
    m_claim.Release();
}

BatchStep CBatchQueue::RunNextBatchEntry() {
    // Only the solver's own event pumping can call in here while it runs.
    if (m_bSolverRunning) return BatchStep::Refused;
    if (!m_bBatchRunning) return BatchStep::Off;
    try {
        return RunEntry();
    } catch (const std::bad_alloc&) {
        // The entry has not started, and whatever of it had changed is back (RunEntry):
        // it waits as it did, and the batch goes off with its claim.
        FinishPrevious();
        SwitchOff();
        kNoMemoryRefusal.Show();
        return BatchStep::Off;
    }
}

void CBatchQueue::StopForWantOfMemory() {
    SwitchOff();
    kNoMemoryRefusal.Show();
}

BatchStep CBatchQueue::RunEntry() {
    if (m_nNextEntry >= m_nEntryCount) {
        if (m_nEntryCount > 0) ShowState(m_rows, m_nEntryCount - 1, batchmsg::kStateFinished);
        SwitchOff();
        return BatchStep::Off;
    }
    BatchEntry& entry = m_entries[static_cast<std::size_t>(m_nNextEntry)];
    if (entry.state == 1) {
        ++m_nNextEntry;
        return BatchStep::Next;
    }

    // The names the run needs are made before anything changes.
    std::string folder = FolderOf(entry.path);
    std::string title = FileTitleOf(entry.path);
    std::string workDir = WorkFolder();
    const std::string base = folder + title;
    const std::string cal = base + ".CAL";
    const std::string results = base + ".KKA";
    const std::string marker = base + ".YNO";
    const std::string aside = folder + TempNamePrefix(results) + "kept";

    // Another program may have started a calculation since the last entry: this one
    // waits for it and is tried again, the batch stays on.
    bool busy = false;
    if (!FlagIsIdle(&title, true, &busy)) {
        FinishPrevious();
        if (busy) return BatchStep::Retry;
        SwitchOff();
        return BatchStep::Off;
    }

    // The counts of the calculation as it is now, read under the claim (the main program
    // writes no solver input of a run it sees going on); a .CAL that cannot be read goes
    // to the solver with the queued counts, and the solver's message says what is wrong.
    CalCounts counts{entry.p1, entry.p2, entry.p3, entry.p4};
    ReadCalCounts(cal, counts);

    // The marker tells the main program that the results of this calculation are new. It
    // is made whole beside its name first; then the earlier results leave their name
    // before the marker takes its own, as they always did, so that no program finds the
    // marker beside results it would take for this run's. They are only set aside until
    // the marker is in: a marker that cannot be made brings them back, and the entry
    // waits with its files as they were. Without a marker the batch cannot run the entry:
    // one message, and the batch goes off rather than repeating it at every step.
    std::string why;
    AtomicFile markerFile;
    bool made = markerFile.Open(marker, &why);
    if (made) {
        markerFile.Write("2\r\n", 3);  // a failed write is what Finish reports
        made = markerFile.Finish(&why);
    }
    bool setAside = false, noMemory = false;
    if (made) {
        const bool hadMarker = FileExists(marker);
        setAside = SetAside(results, aside);
        try {
            made = markerFile.Commit(&why);
        } catch (const std::bad_alloc&) {
            made = false;  // no memory to say why it failed
            noMemory = true;
        }
        // In place but not surely on the disk: a marker this step made goes again.
        if (!made && !hadMarker) DeleteFileSilently(marker);
    }
    if (!made) {
        if (setAside) ::rename(aside.c_str(), results.c_str());
        if (noMemory) throw std::bad_alloc();
        FinishPrevious();
        SwitchOff();
        // The file and the system's reason after the Windows program's text.
        Message(std::string(batchmsg::kYnoFailed) + "\n(" + why + ")", batchmsg::kYnoCaption);
        return BatchStep::Off;
    }
    // The run goes: the earlier results go for good (and what a step killed here left).
    DeleteFileSilently(aside);

    // Nothing from here on needs memory.
    m_reqFolder.swap(folder);
    m_reqTitle.swap(title);
    m_reqWorkDir.swap(workDir);
    m_request = CalcRequest{m_reqFolder.c_str(),  static_cast<int32_t>(m_reqFolder.size()),
                            m_reqTitle.c_str(),   static_cast<int32_t>(m_reqTitle.size()),
                            m_reqWorkDir.c_str(), static_cast<int32_t>(m_reqWorkDir.size()),
                            counts.dirDiv,        counts.freqDiv,
                            counts.meshX,         counts.meshY,
                            1};
    ShowState(m_rows, m_nNextEntry, batchmsg::kStateRunning);
    FinishPrevious();
    entry.state = 1;
    const int i = m_nNextEntry;
    ++m_nNextEntry;
    int result = 0;
    {
        SolverRunningScope running(m_bSolverRunning, m_rows);
        result = m_solver(&m_request);
    }
    m_claim.Release();
    if (result == 1) {
        m_entries[static_cast<std::size_t>(i)].state = 0;
        m_nNextEntry = i;
        SwitchOff();
        ShowState(m_rows, i, batchmsg::kStateAborted);
        return BatchStep::Off;
    }
    return BatchStep::Next;
}

}  // namespace wv
