// How a failure inside basisdump becomes what it reports, for failures a
// child process cannot be made to meet on demand.

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "QTX_wavelet_types.h"
#include "dump_errors.h"
#include "dump_options.h"
#include "dump_run.h"
#include "exit_status.h"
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

// Each failure gets its own status and line. What no status names is an
// internal error, neither a failed write nor a refusal.
TEST(DumpFailures, EachFailureHasItsStatusAndAnInternalErrorItsOwn) {
    const struct {
        const char* what;
        std::function<void()> run;
        ExitStatus status;
        const char* line;
    } cases[] = {
        {"done", [] {}, ExitStatus::Done, ""},
        {"write", [] { throw WriteFailure("cannot write 'a.csv': No space left on device"); },
         ExitStatus::WriteFailed, "basisdump: cannot write 'a.csv': No space left on device\n"},
        {"refusal", [] { throw BadRequest("unknown option '--bogus'"); }, ExitStatus::BadRequest,
         "basisdump: unknown option '--bogus'\n"},
        {"memory", [] { throw std::bad_alloc(); }, ExitStatus::OutOfMemory,
         "basisdump: not enough memory\n"},
        {"logic error", [] { throw std::logic_error("order 1 reached the drawing"); },
         ExitStatus::InternalError,
         "basisdump: internal error: order 1 reached the drawing (please report it)\n"},
        {"component error",
         [] {
             WithinMemory("draw the picture", 8, []() -> int { throw EQTXWaveletError("bad"); });
         },
         ExitStatus::InternalError, "basisdump: internal error: bad (please report it)\n"},
        {"no exception class", [] { throw 1; }, ExitStatus::InternalError,
         "basisdump: internal error: an exception of no known type (please report it)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        const int status = ExitStatusOf(c.run);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_EQ(status, static_cast<int>(c.status));
    }
    // --help, and so the man page, lists the internal error with the others.
    EXPECT_NE(HelpText().find("\n  5  an internal error: "), std::string::npos) << HelpText();
}
