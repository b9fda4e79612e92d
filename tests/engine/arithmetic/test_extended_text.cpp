// Extended values as text and their conversions, the same on every CPU:
// the x87 build's printf is the reference where there is one, a table of
// its output everywhere; the literals of the filter tables and of the tests
// must read as the x86-64 compiler reads them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "QTX_extended_text.h"
#include "QTX_portable_arithmetic.h"
#include "hex.h"

namespace {

Extended FromBits(std::uint64_t significand, std::uint16_t signExponent) {
    Extended value{};
    std::memcpy(static_cast<void*>(&value), &significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &signExponent, 2);
    return value;
}

std::string BitsText(const Extended& value) {
    std::uint64_t significand;
    std::uint16_t signExponent;
    std::memcpy(&significand, &value, 8);
    std::memcpy(&signExponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
    char text[40];
    std::snprintf(text, sizeof text, "%04x:%016llx", signExponent,
                  static_cast<unsigned long long>(significand));
    return text;
}

// Edge encodings, the x87's invalid ones among them, and random ones.
std::vector<Extended> Encodings() {
    std::vector<Extended> values;
    const std::uint64_t significands[] = {0,
                                          1,
                                          0x0000000ff7e2e3f5ull,
                                          0x4000000000000000ull,
                                          0x7fffffffffffffffull,
                                          0x8000000000000000ull,
                                          0x8000000000000001ull,
                                          0xb504f333f9de6484ull,
                                          0xc000000000000000ull,
                                          0xc000000000000001ull,
                                          0xffffffffffffffffull};
    const std::uint16_t exponents[] = {0, 1, 2, 0x3ffe, 0x3fff, 0x4000, 0x7ffd, 0x7ffe, 0x7fff};
    for (const std::uint64_t s : significands)
        for (const std::uint16_t e : exponents)
            for (const std::uint16_t sign : {0, 0x8000}) values.push_back(FromBits(s, e | sign));
    std::mt19937_64 rng(20261225);
    for (int i = 0; i < 4000; ++i) {
        const std::uint64_t bits = rng();
        values.push_back(
            FromBits(rng() >> (bits % 64 < 8 ? bits % 64 : 0), static_cast<std::uint16_t>(rng())));
    }
    return values;
}

// What x86-64's printf prints for these, and the literals that give them.
struct Printed {
    std::uint64_t significand;
    std::uint16_t signExponent;
    const char* hex;
    const char* decimal;  // %.21Lg
};

constexpr Printed kPrinted[] = {
    {0, 0, "0x0p+0", "0"},
    {0, 0x8000, "-0x0p+0", "-0"},
    {1, 0, "0x0.000000000000001p-16385", "3.64519953188247460253e-4951"},
    {0x8000000000000000ull, 0, "0x8p-16385", "3.36210314311209350626e-4932"},
    {0x8000000000000000ull, 0x7fff, "inf", "inf"},
    {0x8000000000000000ull, 0xffff, "-inf", "-inf"},
    {0xc000000000000000ull, 0x7fff, "nan", "nan"},
    {0xc000000000000001ull, 0xffff, "-nan", "-nan"},
    {0x4000000000000000ull, 0x7fff, "nan", "nan"},  // pseudo-NaN
    {0, 0x7fff, "nan", "nan"},                      // pseudo-infinity
    {0x1234500000000000ull, 1, "nan", "nan"},       // unnormal
    {0x8000000000000000ull, 0x3fff, "0x8p-3", "1"},
    {0xcccccccccccccccdull, 0x3ffb, "0xc.ccccccccccccccdp-7", "0.100000000000000000001"},
    {0x0000000ff7e2e3f5ull, 0x8000, "-0x0.000000ff7e2e3f5p-16385", "-2.49999999999013313e-4940"},
    {0xd72cb2a95c7ef6cdull, 0x7ffe, "0xd.72cb2a95c7ef6cdp+16380", "1.00000000000000000001e+4932"},
    {0xb504f333f9de6484ull, 0x3ffe, "0xb.504f333f9de6484p-4", "0.707106781186547524382"},
    {0xffffffffffffffffull, 0x7ffe, "0xf.fffffffffffffffp+16380", "1.18973149535723176502e+4932"},
};

}  // namespace

TEST(ExtendedText, TheTableOfWhatX86PrintfPrints) {
    for (const Printed& p : kPrinted) {
        const Extended value = FromBits(p.significand, p.signExponent);
        EXPECT_EQ(QTX::ExtendedHexText(value), p.hex) << BitsText(value);
        EXPECT_EQ(QTX::ExtendedDecimalText(value, 21), p.decimal) << BitsText(value);
    }
}

#ifdef QTX_EXTENDED_IS_LONG_DOUBLE
TEST(ExtendedText, HexTextIsWhatPrintfPrintsForEveryEncoding) {
    for (const Extended& value : Encodings()) {
        char text[64];
        std::snprintf(text, sizeof text, "%La", value);
        ASSERT_EQ(QTX::ExtendedHexText(value), text) << BitsText(value);
    }
}
#endif

// The literals the compiler reads on x86-64, rounded there by the x87's
// rules: as many digits as needed and more, subnormal and largest values,
// and the filter tables' exact hex form.
TEST(ExtendedText, LiteralsHaveTheX86Bits) {
    const Extended literals[] = {0.1L,
                                 -2.5e-4940L,
                                 1e4932L,
                                 0.70710678118654752440L,
                                 3.6e-4951L,
                                 1.18973149535723176502e+4932L,
                                 0xb.504f333f9de6484p-4L};
    const char* expected[] = {"0xc.ccccccccccccccdp-7",     "-0x0.000000ff7e2e3f5p-16385",
                              "0xd.72cb2a95c7ef6cdp+16380", "0xb.504f333f9de6484p-4",
                              "0x0.000000000000001p-16385", "0xf.fffffffffffffffp+16380",
                              "0xb.504f333f9de6484p-4"};
    for (std::size_t i = 0; i < std::size(literals); ++i)
        EXPECT_EQ(QTX::ExtendedHexText(literals[i]), expected[i]) << i;
}

// To and from double against the portable arithmetic's conversions, which
// the lockstep tests hold to the x87 unit: every double exactly, and every
// valid Extended rounded to nearest once.
TEST(ExtendedText, ConversionsWithDoubleAreTheX87s) {
    std::mt19937_64 rng(7);
    std::vector<double> doubles = {0.0,
                                   -0.0,
                                   1.0,
                                   4.9406564584124654e-324,
                                   -2.2250738585072014e-308,
                                   1.5e308,
                                   HUGE_VAL,
                                   -HUGE_VAL,
                                   std::nan("")};
    for (int i = 0; i < 4000; ++i) {
        const std::uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, 8);
        doubles.push_back(d);
    }
    for (const double d : doubles) {
        const Extended widened = static_cast<Extended>(d);
        Extended expected;
        QTX::StoreExtended(&expected, QTX::FromDouble(d));
        ASSERT_TRUE(SameBits(widened, expected))
            << Hex(d) << ": " << Hex(widened) << " vs " << Hex(expected);
    }
    for (const Extended& value : Encodings()) {
        const QTX::PortableExtended loaded = QTX::LoadExtended(&value);
        const bool valid = (loaded.signExponent & 0x7fff) == 0 || (loaded.significand >> 63) != 0;
        if (!valid) continue;  // the x87's invalid encodings: the unit raises invalid, not a value
        const double narrowed = static_cast<double>(value), expected = QTX::ToDouble(loaded);
        ASSERT_TRUE(SameBitsOrBothNaN(narrowed, expected))
            << BitsText(value) << ": " << Hex(narrowed) << " vs " << Hex(expected);
    }
}

// To long double and back gives the same bits for every valid encoding (a
// pseudo-denormal the same value), with the sign the bits say: on x86-64 the
// two are one type; where long double is binary128 this checks the
// conversions both ways.
TEST(ExtendedText, LongDoubleHoldsEveryValueExactly) {
    for (const Extended& value : Encodings()) {
        const QTX::PortableExtended bits = QTX::LoadExtended(&value);
        const int field = bits.signExponent & 0x7fff;
        const bool integerBit = (bits.significand >> 63) != 0;
        if ((field != 0 && !integerBit) ||
            (field == 0x7fff && (bits.significand << 1) == 0 && !integerBit))
            continue;  // invalid encodings read as NaN
        const long double wide = static_cast<long double>(value);
#ifdef QTX_EXTENDED_IS_LONG_DOUBLE
        const Extended back = wide;
#else
        const Extended back = Extended::NearestTo(wide);
#endif
        const bool pseudoDenormal = field == 0 && integerBit;
        if (pseudoDenormal) {
            EXPECT_EQ(static_cast<long double>(back), wide)
                << BitsText(value) << " came back as " << BitsText(back);
            continue;
        }
        ASSERT_TRUE(SameBits(back, value)) << BitsText(value) << " came back as " << BitsText(back);
        if (field != 0x7fff) {  // a finite value: its sign as the bits say
            EXPECT_EQ(std::signbit(wide), (bits.signExponent >> 15) != 0) << BitsText(value);
        }
    }
}
