// How a failure inside basisdump becomes what it reports, for failures a
// child process cannot be made to meet on demand.

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

#include "QTX_wavelet_types.h"
#include "dump_errors.h"
#include "within_memory.h"

// Running out of memory is told by the error's type, not by its words: the
// component's other errors pass unchanged, whatever they say.
TEST(DumpFailures, OnlyMemoryThatRanOutIsOutOfMemory) {
    const struct {
        const char* what;
        std::function<int()> step;
        bool outOfMemory;
    } cases[] = {
        {"std::bad_alloc", []() -> int { throw std::bad_alloc(); }, true},
        {"the component's buffer",
         []() -> int {
             throw EQTXWaveletOutOfMemory("TWavelet1D.SetSize: not enough memory on heap");
         },
         true},
        {"another component error that mentions memory",
         []() -> int {
             throw EQTXWaveletError("TWavelet1D: not enough memory is not the fault here");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            WithinMemory("compute the basis function", 8, c.step);
            ADD_FAILURE() << "nothing was thrown";
        } catch (const OutOfMemory& error) {
            EXPECT_TRUE(c.outOfMemory) << error.what();
            EXPECT_STREQ(error.what(),
                         "cannot compute the basis function of 8 samples: not enough memory");
        } catch (const EQTXWaveletError& error) {
            EXPECT_FALSE(c.outOfMemory) << error.what();
            EXPECT_STREQ(error.what(), "TWavelet1D: not enough memory is not the fault here");
        }
    }
}
