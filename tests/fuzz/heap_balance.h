#pragma once

// The helpers of a shared step linger a moment for the next call before
// they go back to the engine's pool, and free what they were handed only
// then (QTX_block_team.h). An input that returns before them has made more
// allocations than it freed, which libFuzzer takes for a possible leak: it
// runs the input a second time and scans the heap. Inputs whose steps had
// to call on fresh helpers cost twice as much that way. A fuzz entry waits
// for them instead, for a few milliseconds at most.
//
// The counts come from the sanitizer's allocation hooks; a build without
// them (a replay under another compiler) counts nothing and never waits.

#include <cstdint>

class HeapBalance {
public:
    // Notes the allocations and frees so far, in every thread.
    HeapBalance();
    // Returns once as many frees as allocations have come since, or after a
    // few milliseconds: a pool thread that starts keeps what it allocates.
    void AwaitFrees() const;

private:
    std::uint64_t allocations_;
    std::uint64_t frees_;
};
