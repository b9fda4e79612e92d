// The split of Extended values into double pairs that the x87 kernel reads
// (LoadPairs, LoadInterleavedPairs, PairUpInPlace, and the SSE2, AVX2 and
// AVX-512 loops beneath them) against SplitOnX87 and FitsDoublePair, value by
// value: the same 16 bytes in every slot and the same answer, over edge
// cases in every lane and remainder, and over random bit patterns.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "QTX_exact_arithmetic.h"
#include "QTX_pair_split.h"
#include "QTX_step_kernel.h"

namespace {

using QTX::DoublePair;
using QTX::ScratchSlot;

constexpr int kBias = 16383;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

// A slot with these fields, and `padding` in the six bytes after them,
// which nothing may read.
Extended FromBits(bool negative, int exponentField, std::uint64_t significand,
                  std::uint64_t padding = 0) {
    unsigned char bytes[sizeof(Extended)];
    const std::uint16_t signAndExponent =
        static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (exponentField & 0x7fff));
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &signAndExponent, 2);
    std::memcpy(bytes + 10, &padding, 6);
    Extended v;
    std::memcpy(static_cast<void*>(&v), bytes, sizeof bytes);
    return v;
}

// A normal value of binary exponent e.
Extended Normal(int e, std::uint64_t significand, bool negative = false) {
    return FromBits(negative, kBias + e, significand | kIntegerBit);
}

std::string BitsOf(const Extended& x) {
    const QTX::ExtendedBits bits = QTX::ExtendedBitsAt(&x);
    char text[40];
    std::snprintf(text, sizeof text, "0x%04x:%016" PRIx64, bits.signExponent, bits.significand);
    return text;
}

std::string SlotText(const ScratchSlot& slot) {
    std::uint64_t words[2];
    std::memcpy(words, &slot, sizeof words);
    double hi, lo;
    std::memcpy(&hi, &words[0], 8);
    std::memcpy(&lo, &words[1], 8);
    char text[96];
    std::snprintf(text, sizeof text, "hi 0x%016" PRIx64 " (%a), lo 0x%016" PRIx64 " (%a)", words[0],
                  hi, words[1], lo);
    return text;
}

struct NamedValue {
    const char* name;
    Extended value;
};

// Every corner of the integer split and of FitsDoublePair.
std::vector<NamedValue> EdgeCases() {
    const std::uint64_t ones = ~std::uint64_t{0};
    return {
        {"one", Normal(0, 0)},
        {"minus one", Normal(0, 0, true)},
        {"+0", FromBits(false, 0, 0)},
        {"-0", FromBits(true, 0, 0)},
        {"tie, even kept: rounds down", Normal(3, 0x400)},
        {"tie, odd kept: rounds up", Normal(3, 0xc00)},
        {"negative tie, odd kept", Normal(3, 0xc00, true)},
        {"just above a tie", Normal(-7, 0x401)},
        {"just below a tie, odd kept", Normal(-7, 0xbff)},
        {"lowest dropped bit alone", Normal(5, 1)},
        {"every bit set: carries into the next binade", Normal(10, ones)},
        {"negative, every bit set", Normal(10, ones, true)},
        {"largest exponent that fits", Normal(1022, 0x123456789abcdef)},
        {"largest exponent, carries to 2^1023", Normal(1022, ones)},
        {"just beyond the largest exponent", Normal(1023, 0)},
        {"lowest exponent that fits, lo subnormal", Normal(-1011, 0x7ff)},
        {"lowest exponent, negative, lo subnormal", Normal(-1011, 0x5a5, true)},
        {"lowest exponent, exact", Normal(-1011, 0)},
        {"just below the lowest exponent", Normal(-1012, 0x3ff)},
        {"lowest exponent with lo normal", Normal(-959, 1)},
        {"just below, lo subnormal", Normal(-960, 0x400)},
        {"smallest lo subnormal in a tie", Normal(-1000, 0xc00, true)},
        {"+infinity", FromBits(false, 0x7fff, kIntegerBit)},
        {"-infinity", FromBits(true, 0x7fff, kIntegerBit)},
        {"quiet NaN", FromBits(false, 0x7fff, kIntegerBit | (kIntegerBit >> 1) | 0x123)},
        {"signalling NaN", FromBits(true, 0x7fff, kIntegerBit | 0x5)},
        {"pseudo-infinity", FromBits(false, 0x7fff, 0)},
        {"unnormal", FromBits(false, kBias, kIntegerBit >> 1)},
        {"unnormal zero", FromBits(true, kBias, 0)},
        {"pseudo-denormal", FromBits(false, 0, kIntegerBit | 0x801)},
        {"Extended subnormal", FromBits(true, 0, 0x12345)},
        {"garbage after the value",
         FromBits(true, kBias + 40, kIntegerBit | 0xc00, 0xa5a5a5a5a5a5)},
        {"garbage after a zero", FromBits(false, 0, 0, 0xffffffffffff)},
    };
}

// What each slot must hold: values[i] split on the x87 unit.
std::vector<ScratchSlot> ExpectedSlots(const std::vector<Extended>& values) {
    std::vector<ScratchSlot> slots(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        DoublePair pair;
        QTX::SplitOnX87(values[i], pair);
        std::memcpy(static_cast<void*>(&slots[i]), &pair, sizeof pair);
    }
    return slots;
}

bool AllFit(const std::vector<Extended>& values) {
    bool fit = true;
    for (const Extended& v : values) fit &= QTX::FitsDoublePair(v);
    return fit;
}

::testing::AssertionResult SameSlots(const std::vector<Extended>& values,
                                     const std::vector<ScratchSlot>& expected,
                                     const ScratchSlot* actual) {
    std::string diff;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (std::memcmp(&expected[i], &actual[i], sizeof(ScratchSlot)) == 0) continue;
        diff += "\n  [" + std::to_string(i) + "] " + BitsOf(values[i]) + ": expected " +
                SlotText(expected[i]) + "\n      got " + SlotText(actual[i]);
    }
    if (diff.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << diff;
}

std::string Listing(const std::vector<Extended>& values) {
    std::string text;
    for (const Extended& v : values) text += " " + BitsOf(v);
    return text;
}

// A fresh scratch of `count` slots, every byte set, so that a slot left
// unwritten shows.
std::vector<ScratchSlot> Scratch(std::size_t count) {
    std::vector<ScratchSlot> cells(count);
    if (count == 0) return cells;  // no data() to fill
    std::memset(static_cast<void*>(cells.data()), 0xee, count * sizeof(ScratchSlot));
    return cells;
}

// The kernel's entry points, and beneath them each set of loops the CPU
// can run, whichever of them the entry points take here.
struct Splitter {
    std::string name;
    bool (*loadPairs)(const Extended* data, ScratchSlot* cells, int count);
    bool (*loadInterleaved)(const Extended* evens, const Extended* odds, ScratchSlot* cells,
                            int count);
    std::function<bool(Extended* values, int count)> pairUpInPlace;
};

std::vector<Splitter> Splitters() {
    std::vector<Splitter> all = {
        {"the kernel's entry points",
         [](const Extended* data, ScratchSlot* cells, int count) {
             return QTX::LoadPairs(data, cells, count, false, 0, count);
         },
         QTX::LoadInterleavedPairs,
         [](Extended* values, int count) { return QTX::PairUpInPlace(values, 0, count); }},
    };
    for (const QTX::PairSplitLoops& loops : QTX::PairSplitLoopsOfThisCpu()) {
        all.push_back({loops.units, loops.loadPairs, loops.loadInterleavedPairs,
                       [split = loops.splitInPlace](Extended* values, int count) {
                           for (int i = 0; i < count; ++i)
                               if (!QTX::FitsDoublePair(values[i])) return false;
                           split(values, count);
                           return true;
                       }});
    }
    return all;
}

// A stretch that does not start at the first value, and the interleaved
// step's halves, through the kernel's own arguments.
void CheckOffsetsOfTheEntryPoints(const std::vector<Extended>& values) {
    const int n = static_cast<int>(values.size());
    if (n >= 1) {
        std::vector<ScratchSlot> cells = Scratch(values.size());
        const std::vector<Extended> tail(values.begin() + 1, values.end());
        EXPECT_EQ(QTX::LoadPairs(values.data(), cells.data(), n, false, 1, n), AllFit(tail));
        EXPECT_TRUE(SameSlots(tail, ExpectedSlots(tail), cells.data() + 1)) << "LoadPairs from 1";
    }
    const int half = n / 2;
    if (half >= 1) {
        // Inputs 1 ... half-1 of the interleaved halves, into slots 2 on.
        std::vector<Extended> order;
        for (int t = 1; t < half; ++t) {
            order.push_back(values[static_cast<std::size_t>(t)]);
            order.push_back(values[static_cast<std::size_t>(half + t)]);
        }
        std::vector<ScratchSlot> cells = Scratch(2 * static_cast<std::size_t>(half));
        EXPECT_EQ(QTX::LoadPairs(values.data(), cells.data(), 2 * half, true, 1, half),
                  AllFit(order));
        EXPECT_TRUE(SameSlots(order, ExpectedSlots(order), cells.data() + 2))
            << "LoadPairs interleaved from 1";
    }
}

// Runs every way in to the split over `values` and checks each against the
// reference.
void CheckEveryVariant(const std::vector<Extended>& values) {
    QTX::ExactArithmetic exact;
    const int n = static_cast<int>(values.size());
    const std::vector<ScratchSlot> expected = ExpectedSlots(values);
    const bool fit = AllFit(values);
    SCOPED_TRACE("values" + Listing(values));
    CheckOffsetsOfTheEntryPoints(values);

    // Interleaved: the first half are the evens, the second the odds.
    const int half = n / 2;
    std::vector<Extended> order;
    for (int t = 0; t < half; ++t) {
        order.push_back(values[static_cast<std::size_t>(t)]);
        order.push_back(values[static_cast<std::size_t>(half + t)]);
    }
    const std::vector<ScratchSlot> interleaved = ExpectedSlots(order);

    for (const Splitter& splitter : Splitters()) {
        SCOPED_TRACE(splitter.name);
        std::vector<ScratchSlot> cells = Scratch(values.size());
        EXPECT_EQ(splitter.loadPairs(values.data(), cells.data(), n), fit);
        EXPECT_TRUE(SameSlots(values, expected, cells.data())) << "LoadPairs";

        cells = Scratch(order.size());
        EXPECT_EQ(splitter.loadInterleaved(values.data(), values.data() + half, cells.data(), half),
                  AllFit(order));
        EXPECT_TRUE(SameSlots(order, interleaved, cells.data())) << "LoadInterleavedPairs";

        // In place: split where every value fits, untouched where one does not.
        std::vector<Extended> inPlace = values;
        EXPECT_EQ(splitter.pairUpInPlace(inPlace.data(), n), fit);
        if (fit) {
            EXPECT_TRUE(
                SameSlots(values, expected, reinterpret_cast<const ScratchSlot*>(inPlace.data())))
                << "PairUpInPlace";
        } else {
            // (Not all fit, so there is at least one value.)
            EXPECT_EQ(std::memcmp(inPlace.data(), values.data(), values.size() * sizeof(Extended)),
                      0)
                << "PairUpInPlace changed values it could not split";
        }
    }
}

// Ordinary values that fit, around 1.
std::vector<Extended> Ordinary(std::mt19937_64& rng, int count) {
    std::vector<Extended> values;
    for (int i = 0; i < count; ++i)
        values.push_back(Normal(static_cast<int>(rng() % 41) - 20, rng(), (rng() & 1) != 0));
    return values;
}

TEST(PairSplit, EachEdgeCaseInEveryPlaceOfShortStretches) {
    std::mt19937_64 rng(20270102);
    for (const NamedValue& edge : EdgeCases()) {
        SCOPED_TRACE(edge.name);
        // Up to two groups of eight and a remainder.
        for (int length = 1; length <= 17; ++length) {
            for (int place = 0; place < length; ++place) {
                std::vector<Extended> values = Ordinary(rng, length);
                values[static_cast<std::size_t>(place)] = edge.value;
                CheckEveryVariant(values);
            }
        }
        // Beside itself: both lanes of one pair the same corner.
        for (int length = 2; length <= 5; ++length)
            CheckEveryVariant(std::vector<Extended>(static_cast<std::size_t>(length), edge.value));
    }
}

// Bit patterns that reach every branch: exponents anywhere, near the ends
// of the range that fits, and near 0; significands random, with the
// dropped bits on or about a tie, or all set; now and then no integer bit,
// a zero, or garbage after the value.
Extended RandomPattern(std::mt19937_64& rng) {
    const std::uint64_t pick = rng();
    const bool negative = (pick & 1) != 0;
    int field;
    switch ((pick >> 1) % 8) {
        case 0:
            field = static_cast<int>(rng() % 0x8000);
            break;
        case 1:
            field = kBias - 1011 + static_cast<int>(rng() % 64) - 8;
            break;
        case 2:
            field = kBias + 1022 + static_cast<int>(rng() % 4) - 2;
            break;
        case 3:
            field = kBias - 959 + static_cast<int>(rng() % 4) - 2;
            break;
        default:
            field = kBias + static_cast<int>(rng() % 201) - 100;
            break;
    }
    std::uint64_t significand = rng() | kIntegerBit;
    constexpr std::uint64_t kDropped = 0x7ff;
    switch ((pick >> 4) % 8) {
        case 0:
            significand = (significand & ~kDropped) | (0x3ff + rng() % 3);  // about a tie
            break;
        case 1:
            significand |= rng() % 2 == 0 ? kDropped : ~std::uint64_t{0};
            break;
        case 2:
            significand &= ~kDropped;  // exact
            break;
    }
    switch ((pick >> 7) % 32) {
        case 0:
            significand &= ~kIntegerBit;
            break;
        case 1:
            return FromBits(negative, 0, 0);
        case 2:
            return FromBits(negative, field, significand, rng());
    }
    return FromBits(negative, field, significand);
}

TEST(PairSplit, RandomBitPatternsAtEveryLength) {
    std::mt19937_64 rng(4105);
    for (int round = 0; round < 400; ++round) {
        const int length = round % 37;
        std::vector<Extended> values;
        // Most rounds all fit, so that the vector code is the one checked.
        const bool anyPattern = round % 4 == 0;
        for (int i = 0; i < length; ++i) {
            Extended v = RandomPattern(rng);
            while (!anyPattern && !QTX::FitsDoublePair(v)) v = RandomPattern(rng);
            values.push_back(v);
        }
        CheckEveryVariant(values);
        if (testing::Test::HasFailure()) return;
    }
}

}  // namespace
