#pragma once

// Runs the blocks of a step on the calling thread and on helpers from the
// engine's own thread pool (Qt's QThreadPool).
//
// The work is split into phases of `blockCount` blocks each; every block of
// a phase is done before any thread starts on the next phase. Blocks are
// claimed one at a time, so a helper that starts late, or never (no thread
// could be had), only leaves more blocks to the others: the calling thread
// alone can finish every phase. Each thread computes under the exact x87
// control word and gives its own word back.

namespace QTX {

// The CPUs the process may run on (its affinity mask), at least 1.
int UsableCpuCount();

struct BlockWork {
    void* context;
    void (*run)(void* context, int phase, int block);
};

// Returns when every block of every phase has run. Allocates (and may throw
// std::bad_alloc) only before any block runs. `threads` counts the caller.
void RunBlockPhases(int threads, int phaseCount, int blockCount, BlockWork work);

template <class Work>
void RunBlockPhases(int threads, int phaseCount, int blockCount, Work& work) {
    RunBlockPhases(threads, phaseCount, blockCount,
                   BlockWork{&work, [](void* context, int phase, int block) {
                                 (*static_cast<Work*>(context))(phase, block);
                             }});
}

}  // namespace QTX
