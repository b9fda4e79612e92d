#pragma once

// Runs the blocks of a step on the calling thread and on helpers from the
// engine's own thread pool (Qt's QThreadPool).
//
// The work is split into phases of `blockCount` blocks each; every block of
// a phase is done before any thread starts on the next phase. Blocks are
// claimed one at a time, so a helper that starts late, or never (no thread
// could be had), only leaves more blocks to the others: the calling thread
// alone can finish every phase. Each thread computes under the exact x87
// control word and gives its own word back. A helper that has done its part
// waits a moment for the next step's work before it goes back to the pool.

namespace QTX {

// The CPUs the process may run on (its affinity mask), at least 1.
int UsableCpuCount();

// run(context, phase, block) does one block of one phase. It returns true
// to ask for the phase after it where that phase is optional.
struct BlockWork {
    void* context;
    bool (*run)(void* context, int phase, int block);
};

// Returns when every block of every phase has run. Phases whose bit is set
// in optionalPhases run only if some block of the phase before asked for
// them. Allocates (and may throw std::bad_alloc) only before any block
// runs. `threads` counts the caller.
void RunBlockPhases(int threads, int phaseCount, int blockCount, unsigned optionalPhases,
                    BlockWork work);

template <class Work>
void RunBlockPhases(int threads, int phaseCount, int blockCount, unsigned optionalPhases,
                    Work& work) {
    RunBlockPhases(threads, phaseCount, blockCount, optionalPhases,
                   BlockWork{&work, [](void* context, int phase, int block) -> bool {
                                 return (*static_cast<Work*>(context))(phase, block);
                             }});
}

}  // namespace QTX
