// Whole transforms against bits stored from the x87 build. Every other
// engine test compares the fast step with the plain loop of the same build,
// which in the portable build (QTX_ARITHMETIC=portable) computes portably
// too; this one ties both builds to the x87 unit's results.
//
// Each row runs one signal through the component (SetElement, forward
// levels, inverse levels, GetElement) and one single forward and inverse
// step over full 64-bit significands, some far outside the double range,
// and keeps a 64-bit FNV-1a hash of the 10 value bytes of every element
// after each part. A failure prints the row as it should then read.

#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "QTX_transform_step.h"
#include "QTX_wavelet.h"
#include "splitmix64.h"

namespace {

struct StoredRow {
    int order;
    TWLSigExtMode mode;
    int size;
    int levels;
    std::uint64_t forward;   // Data() after the forward levels
    std::uint64_t inverse;   // Data() after the inverse levels on top
    std::uint64_t elements;  // GetElement of each element then
    std::uint64_t steps;     // one forward step, then one inverse, over full-width values
};

// clang-format off
constexpr StoredRow kStoredRows[] = {
#include "stored_x87_bits.inc"
};
// clang-format on

class Fnv1a {
public:
    void Add(const void* bytes, std::size_t count) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (std::size_t i = 0; i < count; ++i) hash_ = (hash_ ^ p[i]) * 0x100000001b3;
    }
    void Add(std::span<const Extended> values) {
        for (const Extended& v : values) Add(&v, 10);
    }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325;
};

std::uint64_t HashOf(std::span<const Extended> values) {
    Fnv1a h;
    h.Add(values);
    return h.Value();
}

// The same numbers on every machine, with no floating point.
using Bits = SplitMix64;

// A double of magnitude in [2^-8, 1) with a random sign and all 52 bits.
double SignalValue(Bits& bits) {
    const std::uint64_t r = bits.Next();
    const std::uint64_t exponent = 1022 - (r >> 61);
    return std::bit_cast<double>((r & 0x8000000000000000) | (exponent << 52) |
                                 (r & 0x000fffffffffffff));
}

// An Extended with a full random significand, magnitude in [2^-8, 1); every
// 97th far beyond the double range, very large or very small.
Extended WideValue(Bits& bits, int i) {
    const std::uint64_t r = bits.Next();
    std::uint16_t exponent = static_cast<std::uint16_t>(16382 - (r >> 61));
    if (i % 97 == 3)
        exponent = static_cast<std::uint16_t>(i % 2 == 0 ? 16383 + 12000 : 16383 - 16000);
    const std::uint16_t signExponent = static_cast<std::uint16_t>(exponent | ((r & 1) << 15));
    const std::uint64_t significand = bits.Next() | 0x8000000000000000;
    unsigned char bytes[sizeof(Extended)] = {};
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &signExponent, 2);
    Extended value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

const char* ModeName(TWLSigExtMode mode) {
    switch (mode) {
        case wseZeroPad:
            return "wseZeroPad";
        case wseSymmetric:
            return "wseSymmetric";
        default:
            return "wseWrap";
    }
}

StoredRow Compute(const StoredRow& row, int threads) {
    StoredRow got = row;
    const auto seed =
        static_cast<std::uint64_t>(row.order * 1000 + row.size + static_cast<int>(row.mode));
    Bits bits(seed);
    TWavelet1D w;
    w.SetSize(row.size);
    w.SetOrder(row.order);
    w.SetSignalExtMode(row.mode);
    w.SetThreads(threads);
    for (int i = 1; i <= row.size; ++i) w.SetElement(i, SignalValue(bits));
    w.TransformLevels(row.levels, false);
    got.forward = HashOf(w.Data());
    w.InverseLevels(row.levels);
    got.inverse = HashOf(w.Data());
    Fnv1a elements;
    for (int i = 1; i <= row.size; ++i) {
        const double e = w.GetElement(i);
        elements.Add(&e, sizeof e);
    }
    got.elements = elements.Value();

    std::vector<Extended> wide(static_cast<std::size_t>(row.size));
    for (int i = 0; i < row.size; ++i) wide[static_cast<std::size_t>(i)] = WideValue(bits, i);
    Fnv1a steps;
    QTX::TransformStepFast(wide.data(), row.size, w.LowPass(), w.HighPass(), row.mode, false,
                           {threads});
    steps.Add(wide);
    QTX::TransformStepFast(wide.data(), row.size, w.LowPass(), w.HighPass(), row.mode, true,
                           {threads});
    steps.Add(wide);
    got.steps = steps.Value();
    return got;
}

std::string RowText(const StoredRow& r) {
    char text[200];
    std::snprintf(
        text, sizeof text,
        "{%d, %s, %d, %d, 0x%016" PRIx64 ", 0x%016" PRIx64 ", 0x%016" PRIx64 ", 0x%016" PRIx64 "},",
        r.order, ModeName(r.mode), r.size, r.levels, r.forward, r.inverse, r.elements, r.steps);
    return text;
}

TEST(StoredX87Bits, WholeTransformsAndStepsGiveTheX87BuildsBits) {
    ASSERT_GT(std::size(kStoredRows), 0u);
    for (const StoredRow& row : kStoredRows) {
        // Long enough stretches are shared out; the bits must not change.
        for (const int threads : {1, 4}) {
            if (threads > 1 && QTX::StepThreads(row.size, 2 * row.order, {threads}) == 1) continue;
            const StoredRow got = Compute(row, threads);
            const bool same = got.forward == row.forward && got.inverse == row.inverse &&
                              got.elements == row.elements && got.steps == row.steps;
            EXPECT_TRUE(same) << "on " << threads << " threads\n  expected " << RowText(row)
                              << "\n  got      " << RowText(got);
        }
    }
}

}  // namespace
