#pragma once

// Runs the blocks of one call's steps on the calling thread and on helpers
// from the engine's own thread pool (Qt's QThreadPool), handed out once for
// the whole call.
//
// The work is a sequence of phases, each of some blocks, numbered within
// their phase by the position at which they are taken. Each thread that
// takes part has a home: the same share of the positions of every phase
// (thread t of T the t-th T-th), so that a block mostly reads what the same
// thread wrote in the phase before, still in its own caches. It takes the
// blocks of its home from the first on, then those left in the others'
// homes from their last down, and only then goes on to the next phase. A
// block of phase p > 0 starts once the blocks of phase p-1 it names are
// done; it does not wait for the rest of that phase, nor for any other
// thread. Since a thread enters phase p only when every block of phase p-1
// has been taken, by a thread that is running it, every block it waits for
// goes on: a helper that starts late, or never, only leaves its home to
// the others, and the calling thread alone can finish the call. Each
// thread computes under the exact x87 control word and gives its own word
// back. A helper that has no block left waits a moment for the next call's
// work before it goes back to the pool.

namespace QTX {

// The CPUs the process may run on (its affinity mask), at least 1.
int UsableCpuCount();

// Positions first ... last of a phase's blocks.
struct PositionRange {
    int first = 0;
    int last = -1;
};
// The most ranges a block may name as needed.
inline constexpr int kMaxNeededRanges = 32;

// Which part of the work each position stands for is the work's own affair.
struct TeamWork {
    void* context;
    int phaseCount;
    const int* blocks;  // of each phase, at least 1
    // The blocks of phase-1 that must be done before the one at `position`
    // of `phase` (phase > 0) may start, as ranges of positions written to
    // `ranges` (kMaxNeededRanges of room); returns how many.
    int (*needed)(void* context, int phase, int position, PositionRange* ranges);
    void (*run)(void* context, int phase, int position);
};

// Returns when every block has run. `threads` counts the caller; no more
// helpers than the process has CPUs besides the caller's take part.
// Allocates (and may throw std::bad_alloc) only before any block runs.
void RunTeam(int threads, const TeamWork& work);

// Whether RunTeam keeps to the calling thread whatever it is asked: in the
// child of a fork made once the pool was set up (callers that need threads
// there start their own).
bool TeamRunsAlone();

}  // namespace QTX
