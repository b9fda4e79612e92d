#pragma once

// Turns a fuzz input into one long-stretch case: a component of 2^12 to
// 2^18 elements (from 2^17 on a step's scratch array is mapped, not taken
// from the heap), filled in one go, then a few transforms. Read in order:
//
//   threads   DrawThreadCount
//   size      2^(12 + s % 7)
//   order     1 + s % 30
//   mode      s < 240 gives s % 3, else s itself
//   fill      s % 5: all zero; uniform in [-1, 1); edge values (EdgeDouble);
//             uniform with one edge value in 16; one value throughout
//             (DrawDouble, after the seed), over which forward steps give
//             values just past the double range. The samples come from a
//             generator seeded by the next 4 bytes.
//   spikes    s % 16 of them: a place (below), then a value (DrawDouble)
//   calls     s % 4 + 1 of them: a byte b, then
//               b % 5 == 0  SingleStep(b >= 128)
//               b % 5 == 1  TransformLevels(levels, b >= 128)
//               b % 5 == 2  InverseLevels(levels)
//               b % 5 == 3  SetOrder(1 + next % 30)
//               b % 5 == 4  DataStep(b >= 128), shared among 2^(next % 9)
//                           threads (1 ... 256), with the filters of the
//                           byte after (DrawStepFilters: the component's,
//                           or a synthetic pair of up to 102 taps)
//             levels: s % 20 - 1 (-1 ... 18)
//
// The setup and the calls spend a budget of work (WorkBudget,
// kLongStretchBudget): an order too high for one step over the whole
// stretch to fit after the filling is lowered to the highest that fits,
// and a call that would spend more than is left runs fewer levels, or is
// left out.
//
// A spike's place is three bytes s, near, shift, and for some one more,
// which. By s % 5 it lies near the start, where taps wrap, are padded or are
// mirrored (0 ... 4N+3); near the end; near the middle, where an inverse
// step's details begin; or next to a block boundary of a step over the
// first 2^-(s/5 % 4) of the buffer: where a forward step's outputs split, or
// (s % 5 == 4) where, in either half, the inputs of an inverse step's blocks
// split. The blocks are the component's own for the drawn thread count, or
// 2 + near % 8 of them where the component runs that step on one thread;
// `which` picks the boundary. All but the first are moved by `shift`, a
// signed byte.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "operations.h"

// The work of one case (WorkBudget): on the x87 engine a step over 2^18
// elements at order 12 alone, or at order 3 shared among threads; half of
// that on the portable one, which still fits a shared step at order 1.
inline constexpr std::int64_t kLongStretchBudget = std::int64_t{1} << (kPortableEngine ? 22 : 23);

struct LongStretchCase {
    std::vector<Operation> setup;  // SetThreads, SetSize, SetOrder, SetSignalExtMode
    std::vector<double> samples;   // elements 1 ... Size
    std::vector<Operation> calls;
};

LongStretchCase DecodeLongStretch(const std::uint8_t* data, std::size_t size);
