#pragma once

// Runs the blocks of one call's steps on the calling thread and on helpers
// from the engine's own thread pool (Qt's QThreadPool), handed out once for
// the whole call.
//
// The work is a sequence of phases, each of some blocks. Blocks are claimed
// one at a time in that order: every block of phase 0, then of phase 1, and
// so on. A block of phase p > 0 starts once the first `needed` blocks of
// phase p-1 are done, as it says itself; it does not wait for the rest of
// that phase, nor for any other thread. Since every block a block waits for
// was claimed before it, by a thread that is running it, the earliest
// unfinished block can always go on: a helper that starts late, or never,
// only leaves more blocks to the others, and the calling thread alone can
// finish the call. Each thread computes under the exact x87 control word
// and gives its own word back. A helper that has no block left waits a
// moment for the next call's work before it goes back to the pool.

namespace QTX {

// The CPUs the process may run on (its affinity mask), at least 1.
int UsableCpuCount();

// Blocks are numbered within their phase in the order they are taken;
// which part of the work each number stands for is the work's own affair.
struct TeamWork {
    void* context;
    int phaseCount;
    const int* blocks;  // of each phase, at least 1
    // How many blocks of phase-1, counted from the first taken, must be
    // done before block `block` of `phase` (phase > 0) may start.
    int (*needed)(void* context, int phase, int block);
    void (*run)(void* context, int phase, int block);
};

// Returns when every block has run. `threads` counts the caller; no more
// helpers than the process has CPUs besides the caller's take part.
// Allocates (and may throw std::bad_alloc) only before any block runs.
void RunTeam(int threads, const TeamWork& work);

}  // namespace QTX
