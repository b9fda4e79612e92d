/*
 * Picks the split loops this CPU can run by counting how many leading entries of a fixed table it
 * supports.
 */
#include "QTX_pair_split.h"

namespace QTX {

std::span<const PairSplitLoops> PairSplitLoopsOfThisCpu() {
    static constexpr PairSplitLoops kAll[] = {
        {"SSE2", LoadPairsSse2, LoadInterleavedPairsSse2, SplitInPlaceSse2},
        {"AVX2", LoadPairsAvx2, LoadInterleavedPairsAvx2, SplitInPlaceAvx2},
        {"AVX-512", LoadPairsAvx512, LoadInterleavedPairsAvx512, SplitInPlaceAvx512},
    };
    // Asked once: the CPU does not change under a running program.
    static const std::size_t count = [] {
        __builtin_cpu_init();
        // With F but not DQ, the AVX-512 set is left out.
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq")) return 3;
        return __builtin_cpu_supports("avx2") ? 2 : 1;
    }();
    // The span is a prefix, so table order and counts must agree: 2 gives SSE2 and AVX2.
    return {kAll, count};
}

}  // namespace QTX
