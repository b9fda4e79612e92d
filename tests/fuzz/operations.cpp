/*
 * Decodes fuzz bytes into operations, prices them in units of work and prints them as C++ calls.
 * The decoder reads strictly front to back, so the number and order of reads in each case settle
 * what every later byte means, and changing one gives stored inputs another meaning. Next carries
 * only a counter between calls and takes the component's current size from its caller. Spend may
 * lower an operation's level count, so an operation has to be charged before it runs and then run
 * as Spend left it.
 */
#include "operations.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "QTX_step_sharing.h"
#include "edge_values.h"
#include "hex.h"

namespace {

// Counts the enumerators from SetOrder to Fill, the ones a byte may draw. They must stay first in
// OperationKind and in this order, because Next casts the remainder straight to the enum.
constexpr int kKindCount = 12;

// The lower bound comes first because 0 would pass the bit test, and v - 1 would overflow for the
// smallest int32.
bool IsLegalSize(std::int32_t v) { return v >= 1 && v <= (1 << 23) && (v & (v - 1)) == 0; }

// As a C++ expression; infinities and NaNs by their bits.
std::string HexL(Extended v) {
    char text[64];
    if (std::isfinite(v)) {
        // A finite value printed in hex loses no bits, so the printed call rebuilds the same
        // sample.
        std::snprintf(text, sizeof text, "%LaL", v);
    } else {
        std::uint64_t significand;
        std::uint16_t signAndExponent;
        // Takes the 80-bit layout apart: 8 bytes of significand, then 2 of sign and exponent. Any
        // bytes after these ten are padding and stay out of the text. Printing the bits keeps a
        // NaN's payload, which "nan" would lose.
        std::memcpy(&significand, &v, 8);
        std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
        std::snprintf(text, sizeof text, "CanonicalExtended(0x%016llx, 0x%04x)",
                      static_cast<unsigned long long>(significand), signAndExponent);
    }
    return text;
}

// A step's synthetic filters as its last argument, none for the component's.
std::string SyntheticArgument(const Operation& op) {
    return op.stepTaps > 0 ? ", SyntheticFilters(" + std::to_string(op.stepTaps) + ")" : "";
}

}  // namespace

std::int64_t WorkBudget::StepWork(int length, int taps, int threads) {
    // A stretch of one element has no pair to transform, so such a step costs nothing.
    if (length < 2) return 0;
    const std::int64_t products = std::int64_t{length} * taps;
    // Whether the component shares the step, not by how many CPUs this
    // machine has (0 stands for all of them), so that an input spends the
    // same everywhere.
    const bool shared = QTX::StepThreads(length, taps, {threads == 0 ? 2 : threads}) > 1;
    return shared ? kSharedStepWeight * products : products;
}

// Adds up the whole price in `work` first and takes it from left_ only at the end, so a refused
// call leaves the budget as it was.
bool WorkBudget::Spend(Operation& op, int size, int taps, int threads) {
    std::int64_t work = size;  // the comparison after the call
    switch (op.kind) {
        case OperationKind::SetSize:
            // A legal new size may be larger than the old one, and the comparison then visits the
            // new number of elements. An illegal size is charged at the present one.
            if (IsLegalSize(op.number)) work = std::max(size, op.number);
            break;
        case OperationKind::Fill:
            work += size;
            break;
        case OperationKind::SingleStep:
            work += StepWork(size, taps, threads);
            break;
        case OperationKind::StretchStep:
            // On the calling thread.
            work += std::int64_t{op.number} * (op.stepTaps > 0 ? op.stepTaps : taps);
            break;
        case OperationKind::DataStep:
            work += (op.shareThreads > 1 ? kSharedStepWeight : 1) * std::int64_t{size} *
                    (op.stepTaps > 0 ? op.stepTaps : taps);
            break;
        case OperationKind::TransformLevels:
        case OperationKind::InverseLevels: {
            // The levels as the component runs them: forward from the whole
            // stretch down, inverse from the coarsest pair up.
            const bool inverse = op.kind == OperationKind::InverseLevels || op.inverse;
            // Counts below 1 run as one level, as in the reference model's TransformLevels.
            const int levels = std::max(op.number, 1);
            int steps = 0;
            for (int length = inverse ? 2 : size; length >= 2 && length <= size && steps < levels;
                 length = inverse ? 2 * length : length / 2) {
                const std::int64_t step = StepWork(length, taps, threads);
                // Keeps the levels that fit and drops the rest. With size 4096, 60 taps, unshared
                // steps and 300000 left, the first forward level brings work to 4096 + 245760 =
                // 249856; the second would make it 372736, so op.number becomes 1. If not even the
                // first level fits, the call is refused.
                if (work + step > left_) {
                    if (steps == 0) return false;
                    op.number = steps;
                    break;
                }
                work += step;
                ++steps;
            }
            break;
        }
        default:
            break;
    }
    if (work > left_) return false;
    left_ -= work;
    return true;
}

// The 64 bytes from 192 up cover all 51 remainders, so each even tap count from 2 to 102 can be
// drawn: 203 gives 2 * (1 + 50) = 102, and 204 starts again at 2.
int DrawStepFilters(std::uint8_t f) { return f < 192 ? 0 : 2 * (1 + f % 51); }

int StretchLength(int drawn, std::uint8_t f) {
    // Doubling keeps the length a power of two. A drawn 64 stays 64 for f = 192, becomes 128 for
    // 193 and 256 for both 194 and 195.
    return f < 192 ? drawn : drawn << std::min(f % 4, 2);
}

int DrawThreadCount(ByteReader& in) {
    const std::uint8_t s = in.Byte();
    return s < 240 ? s % 9 : in.Int32();
}

int DrawControlWord(ByteReader& in) {
    const std::uint8_t s = in.Byte();
    constexpr int kPrecisions[] = {0, 2, 3};  // 24, 53, 64 bits
    // Precision goes into bits 8 and 9, rounding into bits 10 and 11. The remainder and the
    // quotient of s vary independently, so all 12 pairs occur: s = 5 gives precision 3 and
    // rounding 1, the word 0x77f.
    return 0x7f | kPrecisions[s % 3] << 8 | (s / 3 % 4) << 10;
}

int OperationDecoder::Index(int currentSize) {
    const std::uint8_t s = in_.Byte();
    if (s >= 224) return in_.Int32();
    const unsigned low = in_.Byte();
    const unsigned wide = low | (static_cast<unsigned>(in_.Byte()) << 8);
    // Adding 2 to the size brings in one index beyond either end, 0 and Size + 1. With Size 4, the
    // bytes 11 and 0 give 11 % 6 = 5, just past the last element.
    return static_cast<int>(wide % (static_cast<unsigned>(currentSize) + 2));
}

int OperationDecoder::Levels() {
    const std::uint8_t s = in_.Byte();
    if (s >= 224) return in_.Int32();
    // The top value, 13, is one more than the 12 levels a stretch of 4096 elements has, so
    // requests beyond the coarsest level are drawn too.
    return s % 16 - 2;
}

Operation OperationDecoder::Next(int currentSize) {
    Operation op;
    // The counter goes up on each call, also on those that return early. The first call therefore
    // sees 0 here, and the second finds 2 at the next test.
    if (count_++ == 0) {
        op.kind = OperationKind::SetThreads;
        op.number = DrawThreadCount(in_);
        return op;
    }
    if (count_ == 2) {
        op.kind = OperationKind::CallerControlWord;
        op.number = DrawControlWord(in_);
        return op;
    }
    op.kind = static_cast<OperationKind>(in_.Byte() % kKindCount);
    switch (op.kind) {
        case OperationKind::SetOrder: {
            const std::uint8_t s = in_.Byte();
            // The remainders 0 and 31 lie just outside the accepted orders 1 to 30, so refusals
            // are drawn often as well.
            op.number = s < 192 ? s % 32 : in_.Int32();
            break;
        }
        case OperationKind::SetSize: {
            const std::uint8_t s = in_.Byte();
            if (s < 128)
                op.number = 1 << (s % 11);
            else if (s < 160)
                op.number = s - 136;
            else
                op.number = in_.Int32();
            if (IsLegalSize(op.number) && op.number > kMaxDecodedSize) op.number = kMaxDecodedSize;
            break;
        }
        case OperationKind::SetSignalExtMode: {
            const std::uint8_t s = in_.Byte();
            op.number = s < 240 ? s % 3 : s;
            break;
        }
        case OperationKind::SetWaveletFamily: {
            const std::uint8_t s = in_.Byte();
            op.number = s < 240 ? 0 : s;
            break;
        }
        case OperationKind::ZeroData:
            break;
        case OperationKind::GetElement:
            op.number = Index(currentSize);
            break;
        case OperationKind::SetElement: {
            op.number = Index(currentSize);
            op.value = DrawDouble(in_);
            break;
        }
        case OperationKind::Fill:
            op.value = DrawDouble(in_);
            break;
        case OperationKind::SingleStep:
            op.inverse = in_.Byte() & 1;
            break;
        case OperationKind::TransformLevels:
            op.number = Levels();
            op.inverse = in_.Byte() & 1;
            break;
        case OperationKind::InverseLevels:
            op.number = Levels();
            break;
        case OperationKind::SetThreads:
        case OperationKind::CallerControlWord:
        case OperationKind::DataStep:
            break;  // only at the start; only for long stretches
        case OperationKind::StretchStep: {
            const std::uint8_t s = in_.Byte();
            op.inverse = s >= 128;
            const std::uint8_t f = in_.Byte();
            op.stepTaps = DrawStepFilters(f);
            // The filter byte has to be read before the samples because it helps to decide how
            // many follow. For s = 131 and f = 194 the step is inverse, the drawn length is 2 << 5
            // = 64, the filters have 84 taps and 256 samples are read.
            op.number = StretchLength(2 << (s % 6), f);
            op.stretch.resize(static_cast<std::size_t>(op.number));
            for (Extended& x : op.stretch) x = DrawExtended(in_);
            break;
        }
    }
    return op;
}

std::string Describe(const Operation& op) {
    const std::string n = std::to_string(op.number);
    const std::string inv = op.inverse ? "true" : "false";
    switch (op.kind) {
        case OperationKind::SetOrder:
            return "SetOrder(" + n + ")";
        case OperationKind::SetSize:
            return "SetSize(" + n + ")";
        case OperationKind::SetSignalExtMode:
            return "SetSignalExtMode(" + n + ")";
        case OperationKind::SetWaveletFamily:
            return "SetWaveletFamily(" + n + ")";
        case OperationKind::ZeroData:
            return "ZeroData()";
        case OperationKind::GetElement:
            return "GetElement(" + n + ")";
        case OperationKind::SetElement:
            return "SetElement(" + n + ", " + Hex(op.value) + ")";
        case OperationKind::Fill:
            return "Fill(" + Hex(op.value) + ")";
        case OperationKind::SingleStep:
            return "SingleStep(" + inv + ")";
        case OperationKind::TransformLevels:
            return "TransformLevels(" + n + ", " + inv + ")";
        case OperationKind::InverseLevels:
            return "InverseLevels(" + n + ")";
        case OperationKind::SetThreads:
            return "SetThreads(" + n + ")";
        case OperationKind::CallerControlWord: {
            char word[16];
            // The width of 6 counts the "0x", so the word has at least four digits: 0x77f prints
            // as 0x077f.
            std::snprintf(word, sizeof word, "%#06x", op.number);
            return std::string("CallerControlWord(") + word + ")";
        }
        case OperationKind::StretchStep: {
            std::string samples;
            for (const Extended x : op.stretch) samples += (samples.empty() ? "" : ", ") + HexL(x);
            return "StretchStep(" + inv + ", {" + samples + "}" + SyntheticArgument(op) + ")";
        }
        case OperationKind::DataStep:
            return "DataStep(" + inv + ", " + std::to_string(op.shareThreads) +
                   SyntheticArgument(op) + ")";
    }
    // Each enumerator returns above. With no default label, a compiler can warn when a new kind
    // has no case.
    return "?";
}
