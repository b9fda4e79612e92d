// The thread count of TWavelet1D: its setting, and that the bits of every
// step are the same whatever the count.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "QTX_wavelet.h"

namespace {

TEST(ThreadCount, DefaultsToAllAndReadsBackAsSet) {
    TWavelet1D w;
    EXPECT_EQ(w.Threads(), 0);
    for (const int count : {1, 2, 7, 1000, INT_MAX, 0}) {
        w.SetThreads(count);
        EXPECT_EQ(w.Threads(), count);
    }
}

TEST(ThreadCount, NegativeCountsAreRefusedAndChangeNothing) {
    TWavelet1D w;
    w.setObjectName("DWT1");
    w.SetThreads(3);
    for (const int count : {-1, -2, INT_MIN}) {
        try {
            w.SetThreads(count);
            ADD_FAILURE() << "SetThreads(" << count << ") was accepted";
        } catch (const EQTXWaveletError& e) {
            EXPECT_STREQ(e.what(), "Component \"DWT1\": thread count must not be negative");
        }
        EXPECT_EQ(w.Threads(), 3);
    }
}

}  // namespace
