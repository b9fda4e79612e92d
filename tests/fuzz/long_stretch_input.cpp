/*
 * Decodes fuzz bytes into one case: the setup calls, the samples to load and the calls that
 * follow. The bytes are read strictly in sequence and some draws decide how many more are read, so
 * moving a read changes what existing inputs mean. One work budget covers the whole case: the
 * setup, the filling and its comparison are taken off first, the order is lowered until a step
 * fits, and calls that no longer fit are dropped.
 */
#include "long_stretch_input.h"

#include <algorithm>

#include "QTX_step_request.h"
#include "QTX_transform_step.h"
#include "byte_reader.h"
#include "edge_values.h"
#include "splitmix64.h"

namespace {

constexpr int kLowestLog2Size = 12;
constexpr int kSizeChoices = 7;  // 2^12 ... 2^18

// splitmix64: the fill needs many samples from a handful of input bytes.
class SampleSource : public SplitMix64 {
public:
    using SplitMix64::SplitMix64;
    double Uniform() {
        // The arithmetic shift leaves a signed 53-bit integer, which a double holds exactly, so
        // the result lies in [-1, 1): a draw of 2^62 becomes 2^51 and then 0.5.
        return static_cast<double>(static_cast<std::int64_t>(Next()) >> 11) * 0x1p-52;
    }
    double Edge() {
        const std::uint64_t bits = Next();
        return EdgeDouble(static_cast<std::uint8_t>(bits), static_cast<std::int8_t>(bits >> 8));
    }
};

Operation Call(OperationKind kind, int number = 0, bool inverse = false) {
    Operation op;
    op.kind = kind;
    op.number = number;
    op.inverse = inverse;
    return op;
}

// How many blocks the component cuts a step over `length` elements into.
int ComponentBlocks(int length, int order, int threads) {
    return QTX::StepBlocks(length, 2 * order, {threads});
}

int Place(ByteReader& in, int size, int order, int threads) {
    const std::uint8_t s = in.Byte();
    const std::uint8_t near = in.Byte();
    const int shift = static_cast<std::int8_t>(in.Byte());
    // At most 4 * 30 + 3 = 123, below the smallest length of 4096, so no clamp is needed.
    if (s % 5 == 0) return near % (4 * order + 4);
    int place = 0;
    if (s % 5 == 1) {
        place = size - 1 - near % (4 * order + 4);
    } else if (s % 5 == 2) {
        place = size / 2 + shift;
    } else {
        const int length = size >> (s / 5 % 4);
        const int componentBlocks = ComponentBlocks(length, order, threads);
        // A step the component would not split gets 2 ... 9 made-up blocks. With at least two, the
        // modulo below never divides by zero and the boundary lies strictly inside.
        const int blocks = componentBlocks > 1 ? componentBlocks : 2 + near % 8;
        const int boundary = 1 + in.Byte() % (blocks - 1);
        // Outputs split at multiples of 4, as in the engine; inputs split
        // there too, give or take a few that `shift` spans.
        const auto split = [&](int count) {
            // With a count of 2048 in 3 blocks, boundary 1 falls at 682 and is rounded down to
            // 680.
            return static_cast<int>(static_cast<long long>(count) * boundary / blocks) & -4;
        };
        if (s % 5 == 3)
            place =
                2 * split(length / 2) + shift;  // output pair j reads from sample 2j + 2 - 2N on
        else
            place = (near >= 128 ? length / 2 : 0) + split(length) / 2 + shift;
    }
    // shift spans -128 ... 127 and can carry a place past either end.
    return std::clamp(place, 0, size - 1);
}

}  // namespace

LongStretchCase DecodeLongStretch(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    LongStretchCase c;
    const int threads = DrawThreadCount(in);
    // A refused count leaves the component's default, 0.
    const int componentThreads = std::max(threads, 0);
    c.setup.push_back(Call(OperationKind::SetThreads, threads));
    c.setup.push_back(Call(OperationKind::CallerControlWord, DrawControlWord(in)));
    const int length = 1 << (kLowestLog2Size + in.Byte() % kSizeChoices);
    c.setup.push_back(Call(OperationKind::SetSize, length));
    // The four calls of the setup, the filling and the comparison after it
    // each visit every element; then at least one step, with its
    // comparison, fits at the drawn order or at the highest below it.
    WorkBudget budget(kLongStretchBudget - 6 * std::int64_t{length});
    int order = 1 + in.Byte() % 30;
    while (order > 1 &&
           WorkBudget::StepWork(length, 2 * order, componentThreads) + length > budget.Left())
        --order;
    c.setup.push_back(Call(OperationKind::SetOrder, order));
    const std::uint8_t mode = in.Byte();
    // One byte value in 16 passes through raw, as a mode number from 240 to 255.
    c.setup.push_back(Call(OperationKind::SetSignalExtMode, mode < 240 ? mode % 3 : mode));

    const std::uint8_t fill = in.Byte() % 5;
    // The seed is read even for fills that ignore it, so a change among fills 0 to 3 leaves the
    // later bytes in place.
    SampleSource source(in.Bits(4));
    c.samples.assign(static_cast<std::size_t>(length), 0.0);
    switch (fill) {
        case 0:
            break;
        case 1:
            for (double& x : c.samples) x = source.Uniform();
            break;
        case 2:
            for (double& x : c.samples) x = source.Edge();
            break;
        case 3:
            for (double& x : c.samples)
                x = (source.Next() & 15) == 0 ? source.Edge() : source.Uniform();
            break;
        default:
            c.samples.assign(c.samples.size(), DrawDouble(in));
            break;
    }
    for (int spikes = in.Byte() % 16; spikes > 0; --spikes) {
        const int place = Place(in, length, order, componentThreads);
        c.samples[static_cast<std::size_t>(place)] = DrawDouble(in);
    }

    int taps = 2 * order;
    for (int calls = in.Byte() % 4 + 1; calls > 0; --calls) {
        const std::uint8_t b = in.Byte();
        const bool inverse = b >= 128;
        Operation op;
        switch (b % 5) {
            case 0:
                op = Call(OperationKind::SingleStep, 0, inverse);
                break;
            case 1:
                // Levels run from -1 to 18, the base-2 logarithm of the longest stretch.
                op = Call(OperationKind::TransformLevels, in.Byte() % 20 - 1, inverse);
                break;
            case 2:
                op = Call(OperationKind::InverseLevels, in.Byte() % 20 - 1);
                break;
            case 3:
                op = Call(OperationKind::SetOrder, 1 + in.Byte() % 30);
                break;
            default:
                op = Call(OperationKind::DataStep, 0, inverse);
                op.shareThreads = 1 << (in.Byte() % 9);
                op.filters = DrawStepFilters(in.Byte());
                break;
        }
        // Spend may lower the levels of op, so the call is stored only afterwards. A dropped call
        // has still used up its bytes.
        if (!budget.Spend(op, length, taps, componentThreads)) continue;
        // Later calls are charged for the new filter length; a dropped SetOrder leaves it as it
        // was.
        if (op.kind == OperationKind::SetOrder) taps = 2 * op.number;
        c.calls.push_back(op);
    }
    return c;
}
