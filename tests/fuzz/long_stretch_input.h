#pragma once

// Turns a fuzz input into one long-stretch case: a component of 2^12 to
// 2^18 elements (from 2^17 on a step's scratch array is mapped, not taken
// from the heap), filled in one go, then a few transforms. Read in order:
//
//   threads   DrawThreadCount
//   size      2^(12 + s % 7)
//   order     1 + s % 30
//   mode      s < 240 gives s % 3, else s itself
//   fill      s % 4: all zero; uniform in [-1, 1); edge values (EdgeDouble);
//             uniform with one edge value in 16. The samples come from a
//             generator seeded by the next 4 bytes.
//   spikes    s % 16 of them: a place (below), then a value (DrawDouble)
//   calls     s % 4 + 1 of them: a byte b, then
//               b % 4 == 0  SingleStep(b >= 128)
//               b % 4 == 1  TransformLevels(levels, b >= 128)
//               b % 4 == 2  InverseLevels(levels)
//               b % 4 == 3  SetOrder(1 + next % 30)
//             levels: s % 20 - 1 (-1 ... 18)
//
// A spike's place is s % 5: near the start, where taps wrap, are padded or
// are mirrored (0 ... 4N+3); near the end; near the middle, where an inverse
// step's details begin; near t/n of the buffer for n = 2 ... 9, where the
// outputs of a forward step split into blocks for n threads; near t/n of
// either half, which an inverse step's blocks read. Each but the first two
// is moved by a signed byte.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "operations.h"

struct LongStretchCase {
    std::vector<Operation> setup;  // SetThreads, SetSize, SetOrder, SetSignalExtMode
    std::vector<double> samples;   // elements 1 ... Size
    std::vector<Operation> calls;
};

LongStretchCase DecodeLongStretch(const std::uint8_t* data, std::size_t size);
