#pragma once

// Turns a fuzz input into calls on one wavelet component. The input is read
// front to back, one operation after another; a short input just ends early.
//
// The first byte gives the thread count, SetThreads(n) (DrawThreadCount),
// the next one the x87 control word the caller computes under around every
// call on the engine (DrawControlWord).
// Each further operation starts with a byte whose value modulo 12 picks the call:
//   0 SetOrder          selector s: s < 192 gives s % 32, else a raw int32
//   1 SetSize           s < 128 gives 2^(s % 11); s < 160 gives s - 136
//                       (-8 ... 23); else a raw int32. A legal size above
//                       4096 is cut to 4096 so that steps stay cheap; huge
//                       and negative values pass unchanged.
//   2 SetSignalExtMode  s < 240 gives s % 3, else s itself (out of the enum)
//   3 SetWaveletFamily  s < 240 gives 0, else s itself
//   4 ZeroData
//   5 GetElement        index (below)
//   6 SetElement        index, value (below)
//   7 SingleStep        inverse = next byte odd
//   8 TransformLevels   levels (below), inverse = next byte odd
//   9 InverseLevels     levels
//  10 StretchStep       s: length 2^(1 + s % 6) (2 ... 64), inverse = s >= 128,
//                       then the filters (DrawStepFilters), which may stretch
//                       the length, then that many Extended samples
//                       (DrawExtended)
//  11 Fill              value (below): SetElement(i, value) for every i
// Index: s < 224 gives a uint16 modulo Size + 2 (0 ... Size+1), else a raw
// int32. Levels: s < 224 gives s % 16 - 2 (-2 ... 13), else a raw int32.
// Value: DrawDouble (edge_values.h).
//
// StretchStep is no call on the component: it runs the engine's fast step
// with the component's mode, and its filters or a synthetic pair of up to
// 102 taps, on a stretch of Extended samples taken from the input. Forward steps make such values
// (past the double range, below its subnormals) only in narrow windows that random doubles seldom
// hit; this way they come straight from the input. It runs on the calling thread: a shared step
// leaves its helpers to free what they hold after it returns, and libFuzzer answers every input
// whose mallocs and frees do not match with a full leak scan, which would cost more than the rest
// of the run. The long-stretch target shares its DataSteps instead.
//
// Fill gives a constant signal in one call. A forward step over a constant
// near the largest double / sqrt(2) makes approximations just past the
// double range, which the next level reads: the narrow window the component
// itself reaches, in three calls instead of one SetElement an element.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "QTX_extended.h"
#include "byte_reader.h"

enum class OperationKind {
    SetOrder,
    SetSize,
    SetSignalExtMode,
    SetWaveletFamily,
    ZeroData,
    GetElement,
    SetElement,
    SingleStep,
    TransformLevels,
    InverseLevels,
    StretchStep,
    Fill,
    SetThreads,         // drawn once, at the start of an input
    CallerControlWord,  // drawn once, after it: `number` is the word
    DataStep,           // long stretches only: the fast step over a copy of Data, shared
};

// One concrete call: `number` is the order, size, mode, family, index or
// level count the call takes; `stretch` the samples of a StretchStep,
// `shareThreads` the threads a DataStep is shared among, and `stepTaps` the
// filters of either: 0 the component's, else the synthetic pair of that
// many taps (SyntheticFilters, tests/support/synthetic_filters.h).
struct Operation {
    OperationKind kind = OperationKind::ZeroData;
    int number = 0;
    double value = 0.0;
    bool inverse = false;
    int shareThreads = 1;
    int stepTaps = 0;
    std::vector<Extended> stretch;
};

// The filters of a StretchStep or a DataStep from one byte f: f < 192 the
// component's (0), else the synthetic pair of 2 * (1 + f % 51) taps, 2 ...
// 102, the lengths past the Daubechies filters among them. Once the
// engine has the longer families' tables, the upper quarter draws from
// them. A quarter, so that an input's work and the runs a second stay
// near what they were with the component's filters alone.
int DrawStepFilters(std::uint8_t f);
// The stretch length a StretchStep with filter byte f gives its drawn
// 2 ... 64: synthetic filters take it up to 4 times as long (min(f % 4, 2)
// doublings), so that the kernel also runs between edges 102 taps apart.
int StretchLength(int drawn, std::uint8_t f);

// The call as C++ source, doubles as hex floats, e.g. SetElement(5, -0x1p+0).
std::string Describe(const Operation& op);

// s < 240 gives s % 9 (0, all the process may use, to 8), else a raw
// int32, which may be negative.
int DrawThreadCount(ByteReader& in);

// A caller's x87 control word: precision 24, 53 or 64 bits and any of the
// four rounding modes, every exception masked as a C++ program has them.
int DrawControlWord(ByteReader& in);

// Whether the harness faces the engine with the portable arithmetic, whose
// products cost two to four times the x87's under the sanitizers: its
// targets give an input less work.
#ifdef QTX_PORTABLE_ARITHMETIC
inline constexpr bool kPortableEngine = true;
#else
inline constexpr bool kPortableEngine = false;
#endif

// What one input may cost, so that no input takes much longer than the
// others: counted in products (a tap times a sample) and element visits.
// A step over L elements with T taps costs L * T, times kSharedStepWeight
// where the step is shared among threads (its helpers' time counts too, and
// a shared step over samples that are not all double pairs looks each one
// up in its blocks, several times slower). Every call also costs Size, for
// the comparison of the whole state after it. A call that would spend more
// than is left is shrunk (fewer levels) or skipped; the calls after it still
// run while they fit.
class WorkBudget {
public:
    static constexpr int kSharedStepWeight = 4;

    explicit WorkBudget(std::int64_t work) : left_(work) {}

    std::int64_t Left() const { return left_; }
    // Charges `op` on a component of `size` elements, `taps` taps (or the
    // op's own stepTaps) and `threads` threads (SetThreads), shrinking its
    // levels to what is left;
    // false, and nothing charged, where not even its smallest form fits.
    bool Spend(Operation& op, int size, int taps, int threads);
    // The work of one step as the component runs it.
    static std::int64_t StepWork(int length, int taps, int threads);

private:
    std::int64_t left_;
};

class OperationDecoder {
public:
    // Longer inputs are cut off here: a few dozen calls reach every path.
    static constexpr int kMaxOperations = 96;
    // The work of one input (WorkBudget): on the x87 engine about four
    // forward transforms of all levels over 4096 elements at order 30
    // alone, or one shared; a quarter of that on the portable one.
    static constexpr std::int64_t kWorkBudget = std::int64_t{1} << (kPortableEngine ? 19 : 21);
    // Upper bound for decoded legal sizes.
    static constexpr int kMaxDecodedSize = 4096;

    OperationDecoder(const std::uint8_t* data, std::size_t size) : in_(data, size) {}

    bool Done() const { return in_.AtEnd() || count_ > kMaxOperations; }
    // `currentSize` is the component's Size, against which indices are drawn.
    Operation Next(int currentSize);

private:
    int Index(int currentSize);
    int Levels();

    ByteReader in_;
    int count_ = 0;
};
