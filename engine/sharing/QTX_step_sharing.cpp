#include "QTX_step_sharing.h"

#include <algorithm>

#include "QTX_block_team.h"

namespace QTX {

namespace {

// No block of a shared step has less work than a thread's least share
// (StepSharing::minBlockProducts) divided by this: the steps just long
// enough to share would otherwise be cut into blocks of a microsecond or
// two, which cost more to hand from thread to thread than they take.
constexpr int kLeastBlockShareDivisor = 4;

}  // namespace

std::int64_t StepWork(int length, int taps) {
    return static_cast<std::int64_t>(length) * (taps + kSampleProducts);
}

int StepThreads(int length, int taps, StepSharing sharing) {
    const std::int64_t worthIt =
        StepWork(length, taps) / std::max<std::int64_t>(sharing.minBlockProducts, 1);
    if (sharing.threads == 1 || worthIt < 2 || length < std::max(sharing.minLength, 8)) return 1;
    const int threads = sharing.threads == 0 ? UsableCpuCount() : sharing.threads;
    return static_cast<int>(std::min<std::int64_t>({threads, worthIt, length / 4}));
}

int StepBlocks(int length, int taps, StepSharing sharing) {
    const int threads = StepThreads(length, taps, sharing);
    if (threads == 1) return 1;
    // A few blocks a thread, taken as threads come free, so that a helper
    // that starts late or runs slowly holds up nobody.
    const std::int64_t products = StepWork(length, taps);
    const std::int64_t leastProducts =
        std::max<std::int64_t>(sharing.minBlockProducts / kLeastBlockShareDivisor, 1);
    const std::int64_t byProducts = std::max<std::int64_t>(products / leastProducts, threads);
    return static_cast<int>(
        std::min<std::int64_t>({threads * kBlocksPerThread, length / 4, byProducts}));
}

}  // namespace QTX
