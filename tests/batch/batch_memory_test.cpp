// Memory that runs out in the batch program's Start and in each entry's step: the batch
// runs as it would, or the entry it reached is refused with the memory message and waits
// with its files as they were, "CALC.DAT" idle.
#include "batch/batch_messages.h"
#include "batch/batch_queue.h"
#include "calc/calc_run_files.h"
#include "platform/file_lock.h"
#include "platform/ui_service.h"
#include "tests/batch/batch_test_util.h"
#include "tests/calcdoc/calcdoc_test_util.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

namespace wv {
namespace {

// What the stand-in solver found at each run, kept without allocating: it runs inside
// the sweep.
struct Seen {
    // Counts every call, so it also says how many runs the batch reached; only the first two are
    // recorded.
    int runs = 0;
    // Up to seven characters of each run's title; the zero fill keeps each one nul-terminated.
    std::array<std::array<char, 8>, 2> title{};
    // The direction, frequency, X and Y counts the request carried, in that order.
    std::array<std::array<int, 4>, 2> counts{};
    // Whether the old .KKA and the .YNO marker were beside the calculation when its solver was
    // called.
    std::array<bool, 2> oldResults{}, marker{};
};
// Global because the queue gets a plain function pointer; each sweep step resets it before the
// failing allocations begin.
Seen g_seen;

bool Beside(const CalcRequest& r, const char* ext) {
    char path[4096];
    std::size_t n = 0;
    for (int i = 0; i < r.m_nFolderLen; ++i) path[n++] = r.m_pszFolder[i];
    for (int i = 0; i < r.m_nTitleLen; ++i) path[n++] = r.m_pszTitle[i];
    path[n++] = '.';
    for (const char* e = ext; *e; ++e) path[n++] = *e;
    path[n] = '\0';
    return ::access(path, F_OK) == 0;
}

// Always returns 0, so each run it makes ends as finished; calls after the second are counted but
// not recorded.
int32_t StandIn(CalcRequest* r) {
    const int k = g_seen.runs++;
    if (k >= 2) return 0;
    for (int i = 0; i < r->m_nTitleLen && i < 7; ++i) g_seen.title[k][i] = r->m_pszTitle[i];
    g_seen.counts[k] = {r->m_nDirDiv, r->m_nFreqDiv, r->m_nMeshX, r->m_nMeshY};
    g_seen.oldResults[k] = Beside(*r, "KKA");
    g_seen.marker[k] = Beside(*r, "YNO");
    return 0;
}

// For each allocation number n, the sweep classes the outcome as completed, refused or wrong; a
// wrong one anywhere fails the test.
TEST(BatchMemory, MemoryThatRunsOutInStartOrAnEntryRunsTheBatchOrRefusesItWithItsFilesAsTheyWere) {
    const std::string dir = batchtest::EnterOwnFolder();
    ScriptedUi ui;
    ScopedUi scoped(&ui);
    // BAY1 has no marker and BAY2 has "2\r\n", so a refusal must leave one absent and the other
    // unchanged.
    const std::string names[2] = {"BAY1", "BAY2"};
    // The second calculation's earlier batch results wait to be loaded, marker and all.
    const std::string oldMarker[2] = {"", "2\r\n"};
    for (int i = 0; i < 2; ++i) {
        batchtest::Write(dir + names[i] + ".DEC", batchtest::DecText("t", 45, 7, 40, 60));
        batchtest::Write(dir + names[i] + ".CAL", batchtest::CalHeader(36, 5, 30, 40));
        batchtest::Write(dir + names[i] + ".KKA", "old results\r\n");
        if (!oldMarker[i].empty()) batchtest::Write(dir + names[i] + ".YNO", oldMarker[i]);
    }
    const std::string W = batchmsg::kStateWaiting, F = batchmsg::kStateFinished;

    // The queue, its Open and the resets happen before FailingAllocation takes effect, so only
    // Start and the steps meet the failures.
    const roadtest::SweepTally tally = roadtest::SweepFailingAllocations([&](long n) {
        batchtest::RecordingRows shown;
        CBatchQueue queue(shown, &StandIn);
        queue.OnBatchOpen({dir + "BAY1.DEC", dir + "BAY2.DEC"});
        // Drops any messages from Open, so only the message caused by the failure is judged.
        ui.Clear();
        g_seen = Seen();
        {
            roadtest::FailingAllocation failing(n);
            queue.OnBatchStart();
            // A guard of 10 stops a batch that never goes off from looping forever.
            for (int guard = 0; guard < 10 && queue.IsBatchRunning(); ++guard) queue.RunNextBatchEntry();
        }
        const int ran = g_seen.runs;
        // Whatever happened, no run may be left half done: the next index equals the runs made,
        // "CALC.DAT" starts with '0' and its lock is free.
        bool ok = ran <= 2 && !queue.IsBatchRunning() && !queue.IsSolverRunning() && queue.GetNextEntry() == ran &&
                  ReadBusyFlag(nullptr) == BusyFlag::Idle && batchtest::ReadAll("CALC.DAT").rfind('0', 0) == 0 &&
                  !FileLock::IsHeld(StartFolderFile("CALC.DAT.lock"));
        for (int i = 0; i < 2; ++i) {
            const std::string base = dir + names[i];
            // An entry that ran had its old .KKA removed and its marker written before the solver
            // saw it, and got the counts from its .CAL header (36, 5, 30, 40).
            if (i < ran)
                ok = ok && queue.GetEntry(i).state == 1 && std::string(g_seen.title[i].data()) == names[i] &&
                     g_seen.counts[i] == std::array<int, 4>{36, 5, 30, 40} && !g_seen.oldResults[i] &&
                     g_seen.marker[i] && !FileExists(base + ".KKA") && batchtest::ReadAll(base + ".YNO") == "2\r\n";
            else
                ok = ok && queue.GetEntry(i).state == 0 && shown.rows[i].state == W &&
                     batchtest::ReadAll(base + ".KKA") == "old results\r\n" &&
                     FileExists(base + ".YNO") == !oldMarker[i].empty() &&
                     batchtest::ReadAll(base + ".YNO") == oldMarker[i];
        }
        // No temporary file from an interrupted replacement may stay in the folder.
        for (const auto& e : std::filesystem::directory_iterator(dir))
            ok = ok && e.path().filename().string().find(".wvtmp-") == std::string::npos;
        const std::vector<MessageRecord> said = ui.Messages();
        if (!ok) return roadtest::Outcome::Wrong;
        // No message means the failure never reached the batch, so both entries must have
        // finished.
        if (said.empty()) return ran == 2 && shown.States() == std::vector<std::string>{F, F} ? roadtest::Outcome::Completed
                                                                                              : roadtest::Outcome::Wrong;
        // A refusal shows exactly one memory message, and any entry run before it shows as
        // finished.
        return said.size() == 1 && said[0].text == batchmsg::kNoMemoryToStart &&
                       said[0].caption == batchmsg::kCalcCaption && (ran == 0 || shown.rows[ran - 1].state == F)
                   ? roadtest::Outcome::Refused
                   : roadtest::Outcome::Wrong;
    });
    EXPECT_TRUE(tally.Faultless()) << tally.Summary();
    // More than 20 refusals and at least one completion show that the sweep reached both Start and
    // the later steps.
    EXPECT_GT(tally.once.refused, 20) << tally.Summary();
    EXPECT_GT(tally.once.completed, 0) << tally.Summary();
}

// Open (two files beside one queued) and Delete (the first of three rows) with their
// allocations failing: the entries and their rows as they were, the failure going on to
// the command's gate, which says so; or the whole command done.
TEST(BatchMemory, MemoryThatRunsOutInOpenOrDeleteQueuesAndDeletesWholeOrNotAtAll) {
    const std::string dir = batchtest::EnterOwnFolder();
    ScriptedUi ui;
    ScopedUi scoped(&ui);
    // Names of unlike lengths: an entry moved up takes a path longer than the one it replaces.
    for (const char* name : {"BAY1", "BAY2-NORTH-PIER", "BAY3"})
        batchtest::Write(dir + name + ".DEC", batchtest::DecText("t", 45, 7, 40, 60));
    // Entry titles, then "|", then the rows' file names, so one string compares the queue and the
    // rows together.
    auto listed = [](const CBatchQueue& q, const batchtest::RecordingRows& shown) {
        std::string s;
        for (int i = 0; i < q.GetEntryCount(); ++i) s += FileTitleOf(q.GetEntry(i).path) + " ";
        s += "|";
        for (const batchtest::Row& r : shown.rows) s += " " + r.file;
        return s;
    };
    auto sweep = [&](const std::vector<std::string>& queued, const std::function<void(CBatchQueue&)>& command,
                     const std::string& done) {
        return roadtest::SweepFailingAllocations([&](long n) {
            batchtest::RecordingRows shown;
            CBatchQueue queue(shown, &StandIn);
            queue.OnBatchOpen(queued);
            const std::string before = listed(queue, shown);
            bool refused = false;
            // A std::bad_alloc that escapes the command counts as a refusal, and it must leave
            // both the queue and the rows exactly as they were.
            try {
                roadtest::FailingAllocation failing(n);
                command(queue);
            } catch (const std::bad_alloc&) {
                refused = true;
            }
            const std::string after = listed(queue, shown);
            // The queue itself must show no message; the failure goes to the command's gate
            // instead.
            if (!ui.Messages().empty()) return roadtest::Outcome::Wrong;
            if (refused) return after == before ? roadtest::Outcome::Refused : roadtest::Outcome::Wrong;
            return after == done ? roadtest::Outcome::Completed : roadtest::Outcome::Wrong;
        });
    };
    const roadtest::SweepTally open = sweep(
        {dir + "BAY1.DEC"}, [&](CBatchQueue& q) { q.OnBatchOpen({dir + "BAY2-NORTH-PIER.DEC", dir + "BAY3.DEC"}); },
        "BAY1 BAY2-NORTH-PIER BAY3 | BAY1 BAY2-NORTH-PIER BAY3");
    EXPECT_TRUE(open.Faultless()) << open.Summary();
    const roadtest::SweepTally remove = sweep(
        {dir + "BAY1.DEC", dir + "BAY2-NORTH-PIER.DEC", dir + "BAY3.DEC"}, [](CBatchQueue& q) { q.OnDelete(0); },
        "BAY2-NORTH-PIER BAY3 | BAY2-NORTH-PIER BAY3");
    EXPECT_TRUE(remove.Faultless()) << remove.Summary();
}

}  // namespace
}  // namespace wv
