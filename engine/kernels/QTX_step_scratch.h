#pragma once

// The scratch array of transform steps, kept across the steps of one
// multi-level call so that it is mapped and faulted in once, not every step.

#include <cstddef>

namespace QTX {

class StepScratch {
public:
    StepScratch() = default;
    ~StepScratch() { Release(); }
    StepScratch(const StepScratch&) = delete;
    StepScratch& operator=(const StepScratch&) = delete;

    // At least `bytes`, aligned to 16; what it held before is not kept.
    // Grows by giving the old array back first, so that buffer + the largest
    // scratch stays the peak. From 2 MiB on the pages are mapped directly,
    // asking for transparent huge pages; with `populate` they are all
    // faulted in with one call (faster than one by one for a step that runs
    // on a single thread; a step shared out lets each thread fault in its
    // own part). When the memory cannot be had: std::bad_alloc, holding
    // nothing.
    void* Reserve(std::size_t bytes, bool populate);
    // What the last Reserve gave, with what was left in it.
    void* Cells() const { return cells_; }

private:
    void Release() noexcept;

    void* cells_ = nullptr;
    std::size_t bytes_ = 0;
    bool mapped_ = false;
};

}  // namespace QTX
