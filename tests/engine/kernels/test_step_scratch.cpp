// The scratch array a component keeps between calls: a step that needs less
// than the array holds takes the same array, so repeated calls map and
// fault in no fresh pages.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstddef>

#include "QTX_step_scratch.h"
#include "QTX_wavelet.h"

namespace {

TEST(StepScratch, ASmallerReserveAfterALargerOneKeepsTheArray) {
    // Both sizes on either side of the switch from operator new to mapped pages.
    for (const std::size_t large : {std::size_t{1} << 16, std::size_t{1} << 24}) {
        QTX::StepScratch scratch;
        void* const first = scratch.Reserve(large, false);
        EXPECT_EQ(scratch.Reserve(large / 2, false), first) << large;
        EXPECT_EQ(scratch.Reserve(64, true), first) << large;
        EXPECT_EQ(scratch.Reserve(large, false), first) << large;
        EXPECT_EQ(scratch.Cells(), first);
    }
}

long MinorFaultsOfThisThread() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

TEST(StepScratch, RepeatedInverseTransformsFaultInNoFreshPages) {
    TWavelet1D wavelet;
    wavelet.SetSize(1 << 20);
    wavelet.SetThreads(1);
    wavelet.SetElement(5, 1.0);
    wavelet.InverseLevels(20);  // the scratch array is made and faulted in here
    const long before = MinorFaultsOfThisThread();
    constexpr int kCalls = 4;
    for (int call = 0; call < kCalls; ++call) wavelet.InverseLevels(20);
    // A fresh 16 MiB array would cost thousands of faults a call (hundreds
    // with huge pages); a few may come from elsewhere.
    EXPECT_LT(MinorFaultsOfThisThread() - before, 64);
}

}  // namespace
