#include "operations.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

#include "hex.h"

namespace {

constexpr int kKindCount = 10;

// Values that stress the Extended arithmetic and the narrowing on the way out.
const double kSpecialValues[] = {
    0.0,
    -0.0,
    1.0,
    -1.0,
    0.5,
    std::numeric_limits<double>::quiet_NaN(),
    -std::numeric_limits<double>::quiet_NaN(),
    std::bit_cast<double>(std::uint64_t{0x7ff0000000000001}),  // signalling NaN
    std::bit_cast<double>(std::uint64_t{0xfff8dead0000beef}),  // NaN with a payload
    HUGE_VAL,
    -HUGE_VAL,
    DBL_MAX,
    -DBL_MAX,
    std::nextafter(DBL_MAX, 0.0),
    1.5e308,
    -1.5e308,
    0x1p1023,
    DBL_MIN,
    -DBL_MIN,
    std::numeric_limits<double>::denorm_min(),
    -std::numeric_limits<double>::denorm_min(),
    3 * std::numeric_limits<double>::denorm_min(),
    0x1.fffffffffffffp-1023,  // largest subnormal
    DBL_EPSILON,
    1.0 + DBL_EPSILON,
    0x1p-537,  // its square is near the bottom of the double range
    1e300,
};
constexpr int kSpecialCount = sizeof kSpecialValues / sizeof kSpecialValues[0];

bool IsLegalSize(std::int32_t v) { return v >= 1 && v <= (1 << 23) && (v & (v - 1)) == 0; }

}  // namespace

std::uint8_t OperationDecoder::Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

std::int32_t OperationDecoder::Int32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return static_cast<std::int32_t>(v);
}

double OperationDecoder::Double() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(Byte()) << (8 * i);
    return std::bit_cast<double>(v);
}

int OperationDecoder::Index(int currentSize) {
    const std::uint8_t s = Byte();
    if (s >= 224) return Int32();
    const unsigned low = Byte();
    const unsigned wide = low | (static_cast<unsigned>(Byte()) << 8);
    return static_cast<int>(wide % (static_cast<unsigned>(currentSize) + 2));
}

int OperationDecoder::Levels() {
    const std::uint8_t s = Byte();
    if (s >= 224) return Int32();
    return s % 16 - 2;
}

Operation OperationDecoder::Next(int currentSize) {
    ++count_;
    Operation op;
    op.kind = static_cast<OperationKind>(Byte() % kKindCount);
    switch (op.kind) {
        case OperationKind::SetOrder: {
            const std::uint8_t s = Byte();
            op.number = s < 192 ? s % 32 : Int32();
            break;
        }
        case OperationKind::SetSize: {
            const std::uint8_t s = Byte();
            if (s < 128) op.number = 1 << (s % 11);
            else if (s < 160) op.number = s - 136;
            else op.number = Int32();
            if (IsLegalSize(op.number) && op.number > kMaxDecodedSize) op.number = kMaxDecodedSize;
            break;
        }
        case OperationKind::SetSignalExtMode: {
            const std::uint8_t s = Byte();
            op.number = s < 240 ? s % 3 : s;
            break;
        }
        case OperationKind::SetWaveletFamily: {
            const std::uint8_t s = Byte();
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
            const std::uint8_t s = Byte();
            if (s < 64) op.value = kSpecialValues[s % kSpecialCount];
            else if (s < 128) op.value = s - 96;
            else op.value = Double();
            break;
        }
        case OperationKind::SingleStep:
            op.inverse = Byte() & 1;
            break;
        case OperationKind::TransformLevels:
            op.number = Levels();
            op.inverse = Byte() & 1;
            break;
        case OperationKind::InverseLevels:
            op.number = Levels();
            break;
    }
    return op;
}

std::string Describe(const Operation& op) {
    const std::string n = std::to_string(op.number);
    const std::string inv = op.inverse ? "true" : "false";
    switch (op.kind) {
        case OperationKind::SetOrder: return "SetOrder(" + n + ")";
        case OperationKind::SetSize: return "SetSize(" + n + ")";
        case OperationKind::SetSignalExtMode: return "SetSignalExtMode(" + n + ")";
        case OperationKind::SetWaveletFamily: return "SetWaveletFamily(" + n + ")";
        case OperationKind::ZeroData: return "ZeroData()";
        case OperationKind::GetElement: return "GetElement(" + n + ")";
        case OperationKind::SetElement: return "SetElement(" + n + ", " + Hex(op.value) + ")";
        case OperationKind::SingleStep: return "SingleStep(" + inv + ")";
        case OperationKind::TransformLevels: return "TransformLevels(" + n + ", " + inv + ")";
        case OperationKind::InverseLevels: return "InverseLevels(" + n + ")";
    }
    return "?";
}
