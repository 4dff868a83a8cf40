/*
 * Estimates the memory of a run in two ways and sizes each column's bookkeeping up front.
 * MemoryEstimate adds fixed byte counts from the request's counts to give the progress window's
 * figure. PlannedBytes adds what the run itself will allocate: geometry, spectrum, per-row wave
 * quantities, look-ahead slots and per-thread systems and teams, plus ColumnWork::Bytes and
 * PendingRecords::Bytes. ColumnWork::Reserve reserves its vectors by the same segment, block and
 * task bounds that ColumnWork::Bytes counts.
 */
#include "solver/run_state.h"

#include "solver/column_results.h"

#include <algorithm>

namespace wv::solv {

double MemoryEstimate(int nd, int nf, long long nxp, long long nyp) {
    const double ND = nd, NF = nf, NXP = static_cast<double>(nxp), NYP = static_cast<double>(nyp);
    // For example, nd = 36 and nyp = 100 give S = 3600 and N = 3636.
    const double S = ND * NYP;
    const double N = ND * (NYP + 1.0);
    double bytes = 0.0;
    bytes += 6 * NF * 8;
    bytes += 2 * ND * 8;
    bytes += 6 * NYP * 8;
    bytes += 2 * NYP * 4;
    bytes += NXP * NYP * 8;                 // depths
    bytes += 2 * (ND * NYP) * NF * 8;       // spectrum of two columns
    bytes += (NXP + 1) * NYP * 8;           // HX
    bytes += NXP * (NYP + 1) * 8;           // HY
    bytes += 5 * NXP * NYP * 8;             // slopes, radiation stresses
    bytes += NXP * NYP * 4;                 // land mask
    bytes += (N + ND) * 7 * 8;              // diagonals (one row short)
    bytes += 4 * S * 8;
    bytes += 6 * (S + 2 * ND) * 8;          // solver vectors (one element short)
    return bytes;
}

void ColumnWork::Reserve(int nf, int ny, int threads) {
    // Negative counts become zero, so a negative nf or threads reserves nothing rather than
    // wrapping to a huge size.
    const auto count = [](long long n) { return static_cast<std::size_t>(std::max(n, 0LL)); };
    const std::size_t jobCount = count(nf) * count(Segments(ny));
    const std::size_t blockJobs = count(nf) * count(Blocks(ny));
    // Team sizes and places are reserved for at least one entry per thread: one job with 8 threads
    // still reserves 8.
    const std::size_t places = std::max(jobCount, count(threads));
    segments.reserve(count(Segments(ny)));
    blocks.reserve(count(Blocks(ny)));
    status.reserve(jobCount);
    blockStatus.reserve(blockJobs);
    rowStatus.reserve(count(RowTasks(ny)));
    for (auto* v : {&jobs, &small, &large, &order, &cap, &iterations, &members, &threadOf, &this->places})
        v->reserve(jobCount);
    for (auto* v : {&cost, &sortedCost, &seconds, &firstCost}) v->reserve(jobCount);
    // Look-ahead tasks exist only with more than one thread, as Bytes and PlannedBytes also count
    // them.
    if (threads > 1) ahead.reserve(count(nf) * count(AheadTasks(ny)));
    taskSlot.reserve(blockJobs);
    jobOf.reserve(blockJobs);
    // At least one counter, so that a column with no jobs still gets an array to index.
    blocksLeft = std::make_unique<std::atomic<int>[]>(std::max<std::size_t>(jobCount, 1));
    size.reserve(places);
    first.reserve(places + 1);
    place.reserve(count(threads));
    longest.reserve(count(nf));
}

double ColumnWork::Bytes(int nf, long long ny, int threads) {
    const double jobs = static_cast<double>(nf) * static_cast<double>(Segments(ny));
    const double blockJobs = static_cast<double>(nf) * static_cast<double>(Blocks(ny));
    double bytes = static_cast<double>(Segments(ny)) * 8.0 + static_cast<double>(Blocks(ny)) * 12.0;
    bytes += jobs * (4.0 + 9 * 4.0 + 4 * 8.0 + 4.0 + 2 * 4.0) + blockJobs * 12.0;
    bytes += static_cast<double>(RowTasks(ny)) * 4.0 + 4.0 * 3 * threads;
    if (threads > 1) bytes += static_cast<double>(nf) * static_cast<double>(AheadTasks(ny)) * sizeof(AheadTask);
    return bytes;
}

double PlannedBytes(int nd, int nf, long long rows, int nx, int ny, bool dump, int threads) {
    const double ND = nd, NF = nf, R = static_cast<double>(rows), NX = nx, NY = ny;
    double bytes = 0.0;
    bytes += NX * NY * 8;                        // depths
    bytes += NX * NY * 1;                        // land
    bytes += (NX + 1) * NY * 8 + NX * (NY + 1) * 8;
    bytes += (NX + 1) * (NY + 1) * (8 + 8 + 4);  // slope tables
    bytes += 2 * ND * R * NF * 8;                // spectrum
    bytes += 4 * R * 8;
    if (dump) bytes += 3 * NX * NY * 8;
    bytes += NF * R * (sizeof(RowWave) + sizeof(FaceWave));
    // 3R + 1 per component and slot: R rows each for aheadEast and aheadNode, and R + 1 faces for
    // aheadFace.
    if (threads > 1) bytes += kAheadSlots * NF * (3 * R + 1) * sizeof(AheadWave);
    for (int t = 0; t < threads; ++t) {
        // With 8 threads, teams 0 to 7 reserve 8, 4, 2, 2, 1, 1, 1 and 1 members, each capped at
        // nd.
        const int members = TeamMembersReserved(t, threads, nd);
        bytes += SegmentSystem::Bytes(nd, ny, members) + SegmentTeam::Bytes(members, nd);
    }
    if (threads > 1)
        bytes += threads * (SegmentSystem::Bytes(nd, std::min(ny, kSmallSegmentRows)) + SegmentTeam::Bytes(1, nd));
    bytes += ColumnWork::Bytes(nf, ny, threads) + PendingRecords::Bytes(ny, true);
    return bytes;
}

}  // namespace wv::solv
