// Fuzz entry for the portable Extended arithmetic: each input is a sequence
// of operations (multiply, add, subtract, sum + a * b, conversions from and
// to double, negation), each run on engine/arithmetic/QTX_portable_arithmetic.h and on
// the x87 unit under the engine's control word; sum + a * b also on the
// transform kernel's scaled sums, where they apply. The first difference in
// the 10 value bytes (or the 8 of a double) aborts with the operation.
//
// Operands come from the input's bytes, most of them near where the rules
// change: the ends of the exponent range and of the double range,
// subnormals and pseudo-denormals, significands of few bits (exact products
// and ties) or next to a power of two (carries), NaN payloads and the
// encodings the unit refuses; or from earlier results and operands, nudged
// by an ulp or a binade, so that sums cancel and chains of sum + a * b run
// as in a transform step. Any 10 bytes can also come raw.

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "QTX_exact_arithmetic.h"
#include "QTX_portable_arithmetic.h"
#include "byte_reader.h"
#include "hex.h"
#include "x87_reference.h"

namespace {

using QTX::PortableExtended;

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

// Biased exponents where something changes, each with a signed offset of a
// few binades added by the decoder.
constexpr std::uint16_t kExponentAnchors[] = {
    0,
    1,
    2,
    64,
    0x3fff,
    0x3ffe,
    0x3fff - 64,
    0x3fff + 64,
    0x3fff - 1022,
    0x3fff - 1074,
    0x3fff + 1023,
    0x3fff - 8191,
    0x3fff + 8191,
    0x7ffe - 64,
    0x7ffe,
    0x7fff,
};

class Operands {
public:
    explicit Operands(ByteReader& in) : in_(in) {}

    PortableExtended Next() {
        const std::uint8_t s = in_.Byte();
        PortableExtended x;
        if (s < 48) {
            x = Nudged(recent_[s & 7], s >> 3);
        } else if (s < 64) {
            x.significand = in_.Bits(8);
            x.signExponent = static_cast<std::uint16_t>(in_.Bits(2));
        } else {
            x = Constructed(s);
        }
        Remember(x);
        return x;
    }

    void Remember(PortableExtended x) {
        recent_[next_] = x;
        next_ = (next_ + 1) & 7;
    }

private:
    // kind 0 ... 5: as it was, negated, one ulp up or down, a binade up or
    // down (the sign and the integer bit stay).
    static PortableExtended Nudged(PortableExtended x, unsigned kind) {
        switch (kind) {
            case 1:
                return QTX::Negate(x);
            case 2:
                ++x.significand;
                break;
            case 3:
                --x.significand;
                break;
            case 4:
                x.signExponent = static_cast<std::uint16_t>((x.signExponent & 0x8000) |
                                                            ((x.signExponent + 1) & 0x7fff));
                break;
            case 5:
                x.signExponent = static_cast<std::uint16_t>((x.signExponent & 0x8000) |
                                                            ((x.signExponent - 1) & 0x7fff));
                break;
            default:
                break;
        }
        return x;
    }

    std::uint64_t Significand(unsigned pattern) {
        const std::uint8_t b = in_.Byte();
        switch (pattern) {
            case 0:
                return kIntegerBit | in_.Bits(8);
            case 1:
                return kIntegerBit | (in_.Bits(2) << (b & 63));  // few bits
            case 2:
                return ~std::uint64_t{0} - (b & 15);  // next to a carry
            case 3:
                return kIntegerBit + (b & 15);  // next to a power of two
            case 4:
                return kIntegerBit | (in_.Bits(6) << 11) |
                       (0x400 + (b & 7) - 4);  // near a double's tie
            case 5:
                return kIntegerBit | (in_.Bits(8) >> (b & 63));  // a run of zeros below the top
            case 6:
                return in_.Bits(8) >> (b & 63);  // integer bit clear
            default:
                return kIntegerBit | (static_cast<std::uint64_t>(b & 1) << 62) |
                       in_.Bits(1);  // NaN payloads
        }
    }

    PortableExtended Constructed(std::uint8_t s) {
        const std::uint8_t e = in_.Byte();
        const int offset = static_cast<std::int8_t>(in_.Byte()) >> 2;  // -32 ... 31
        const int anchor = kExponentAnchors[e & 15];
        // The ends keep their value most of the time.
        const int exponent = (e & 0x30) == 0 ? anchor : anchor + offset;
        PortableExtended x;
        x.significand = Significand(s & 7);
        x.signExponent = static_cast<std::uint16_t>(((s & 8) << 12) | (exponent & 0x7fff));
        return x;
    }

    ByteReader& in_;
    PortableExtended recent_[8] = {
        {kIntegerBit, 0x3fff},
        {kIntegerBit, 0xbfff},
        {0, 0},
        {0, 0x8000},
        {kIntegerBit, 0x7fff},
        {kIntegerBit | (kIntegerBit >> 1), 0x7fff},
        {1, 0},
        {~std::uint64_t{0}, 0x7ffe},
    };
    unsigned next_ = 0;
};

[[noreturn]] void Report(const std::string& what, const std::string& portable,
                         const std::string& x87) {
    std::fprintf(stderr, "portable arithmetic and x87 differ: %s\n  portable %s\n  x87      %s\n",
                 what.c_str(), portable.c_str(), x87.c_str());
    std::abort();
}

// The operands are put into words only when the results differ.
void Compare(const char* op, PortableExtended portable, PortableExtended x87,
             std::initializer_list<PortableExtended> operands) {
    if (portable == x87) [[likely]]
        return;
    std::string what = std::string(op) + "(";
    for (const PortableExtended& x : operands) what += (what.back() == '(' ? "" : ", ") + Bits(x);
    Report(what + ")", Bits(portable), Bits(x87));
}

bool IsNormal(PortableExtended x) {
    const unsigned e = x.signExponent & 0x7fffu;
    return e - 1 < 0x7ffe && (x.significand >> 63) != 0;
}

// The transform kernel's scaled sum of the same sum + a * b, where it
// applies (normal operands with a normal product): the sum put 1 ... 62
// bits above the unit, picked from the operands' bits so that the input
// means what it meant before. A case it takes must give the x87 bits; so
// must the product alone.
void CheckScaled(PortableExtended sum, PortableExtended a, PortableExtended b,
                 PortableExtended x87Sum) {
    const PortableExtended x87Product = x87::Multiply(a, b);
    if (!IsNormal(sum) || !IsNormal(a) || !IsNormal(b) || !IsNormal(x87Product)) return;
    const std::uint64_t offset = 1 + (sum.significand ^ a.significand ^ b.significand) % 62;
    const std::uint64_t base = (sum.signExponent & 0x7fffu) + 16383 - offset;
    if (base < QTX::kScaledBaseLowest || base > QTX::kScaledBaseHighest) return;
    QTX::ScaledSum scaled;
    if (!QTX::ToScaled(scaled, sum, base)) return;
    if (QTX::MultiplyAddScaled(scaled, QTX::Unpack(a), QTX::Unpack(b), base))
        Compare(("MultiplyAddScaled at base " + std::to_string(base)).c_str(),
                QTX::FromScaled(scaled, base), x87Sum, {sum, a, b});
    QTX::ScaledSum product;
    if (QTX::ScaledProduct(product, QTX::Unpack(a), QTX::Unpack(b), base))
        Compare(("ScaledProduct at base " + std::to_string(base)).c_str(),
                QTX::FromScaled(product, base), x87Product, {a, b});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    Operands operands(in);
    const QTX::ExactArithmetic exact;
    for (int step = 0; step < 4096 && !in.AtEnd(); ++step) {
        const std::uint8_t op = in.Byte() % 8;
        if (op == 6) {
            const double d = std::bit_cast<double>(in.Bits(8));
            const PortableExtended portable = QTX::FromDouble(d);
            const PortableExtended x87 = x87::FromDouble(d);
            if (portable != x87) Report("FromDouble(" + Bits(d) + ")", Bits(portable), Bits(x87));
            operands.Remember(portable);
            continue;
        }
        const PortableExtended a = operands.Next();
        if (op == 5) {
            const double portable = QTX::ToDouble(a);
            const double x87 = x87::ToDouble(a);
            if (std::bit_cast<std::uint64_t>(portable) != std::bit_cast<std::uint64_t>(x87))
                Report("ToDouble(" + Bits(a) + ")", Bits(portable), Bits(x87));
            continue;
        }
        if (op == 7) {
            Compare("Negate", QTX::Negate(a), x87::Negate(a), {a});
            continue;
        }
        const PortableExtended b = operands.Next();
        PortableExtended result;
        switch (op) {
            case 0:
                result = QTX::Multiply(a, b);
                Compare("Multiply", result, x87::Multiply(a, b), {a, b});
                break;
            case 1:
                result = QTX::Add(a, b);
                Compare("Add", result, x87::Add(a, b), {a, b});
                break;
            case 2:
                result = QTX::Subtract(a, b);
                Compare("Subtract", result, x87::Subtract(a, b), {a, b});
                break;
            default: {
                // a + b * c, the sum first, as in a step's inner loop.
                const PortableExtended c = operands.Next();
                result = QTX::MultiplyAdd(a, b, c);
                const PortableExtended x87 = x87::MultiplyAdd(a, b, c);
                Compare("MultiplyAdd", result, x87, {a, b, c});
                CheckScaled(a, b, c, x87);
                break;
            }
        }
        operands.Remember(result);
    }
    return 0;
}
