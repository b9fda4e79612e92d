// Rounding to Extended (the x87 format: 64-bit significand, round to
// nearest, ties to even) on the integer significand, not by a library
// conversion, and the exact literal each table value is printed as.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "generator_support.h"
#include "mp_complex.h"

namespace generators {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the tables are rounded to the x87 format with a 64-bit significand");

struct Rounded {
    bool negative = false;
    std::uint64_t significand = 0;  // in [2^63, 2^64)
    int exponent = 0;               // value = +-significand * 2^exponent

    bool operator==(const Rounded&) const = default;

    long double value() const {
        const long double magnitude = std::ldexp(static_cast<long double>(significand), exponent);
        return negative ? -magnitude : magnitude;
    }

    // Exact hex-float literal: the 16 hex digits of the significand, the
    // first before the point, so the form is the same for every value.
    std::string literal() const {
        char digits[17];
        std::snprintf(digits, sizeof digits, "%016llx",
                      static_cast<unsigned long long>(significand));
        std::string text = negative ? "-0x" : "0x";
        text += digits[0];
        text += '.';
        text += digits + 1;
        text += 'p' + std::to_string(exponent + 60) + 'L';
        return text;
    }
};

template <class R>
R exactValue(const Rounded& x) {
    const R magnitude = ldexp(R(x.significand), x.exponent);
    return x.negative ? R(-magnitude) : magnitude;
}

template <class R>
Rounded roundToExtended(const R& v) {
    int e = 0;
    const R scaled = ldexp(frexp(abs(v), &e), 64);  // in [2^63, 2^64)
    const R whole = floor(scaled);
    const R fraction = scaled - whole;
    Rounded x;
    x.negative = v < 0;
    x.significand = whole.template convert_to<std::uint64_t>();
    x.exponent = e - 64;
    if (fraction > 0.5 || (fraction == 0.5 && (x.significand & 1) != 0)) {
        if (++x.significand == 0) {  // carried out of 64 bits: 2^64 = 2^63 * 2
            x.significand = std::uint64_t{1} << 63;
            ++x.exponent;
        }
    }
    return x;
}

// The table values never fall on the rarer paths of the rounding (exact
// ties, a carry out of the significand), so those are tried on made-up
// values first.
template <class R>
void checkRoundingCases(Checks& checks) {
    struct Case {
        R value;
        bool negative;
        std::uint64_t significand;
        int exponent;
    };
    const R top = ldexp(R(1), 63);  // 2^63, the smallest significand
    const std::uint64_t low = std::uint64_t{1} << 63;
    const Case cases[] = {
        {top, false, low, 0},
        {top + R(0.5), false, low, 0},      // tie, even below
        {top + R(1.5), false, low + 2, 0},  // tie, even above
        {top + R(1) + ldexp(R(1), -150), false, low + 1, 0},
        {top + R(0.5) + ldexp(R(1), -150), false, low + 1, 0},  // just above a tie
        {top + R(0.5) - ldexp(R(1), -150), false, low, 0},      // just below a tie
        {2 * top - R(0.5), false, low, 1},                      // tie that carries into 2^64
        {-(top + R(2.5)) * ldexp(R(1), -70), true, low + 2, -70},
        {R(1) / sqrt(R(2)), false, 0xb504f333f9de6484, -64},
    };
    for (const Case& c : cases) {
        const Rounded x = roundToExtended(c.value);
        checks.require(
            x.negative == c.negative && x.significand == c.significand && x.exponent == c.exponent,
            "rounding of " + c.value.str(30, std::ios_base::scientific) + " gave " + x.literal());
    }
}

struct Entry {
    Rounded rounded;
    std::string decimal;  // the exact coefficient to 25 significant digits
};

// Rounds one value and proves the result: within half an ulp (ties to even),
// exactly what the literal and the long double hold, and what the 25-digit
// comment reads back as, so that the comment could stand in for the literal.
template <class R>
Entry roundAndCheck(const R& v, const std::string& where, Checks& checks) {
    using std::abs;
    Entry entry;
    entry.rounded = roundToExtended(v);
    entry.decimal = v.str(24, std::ios_base::scientific);  // 1 + 24 digits
    const Rounded& x = entry.rounded;

    checks.require(R(x.significand) >= ldexp(R(1), 63), where + "significand not normalised");
    const R stored = exactValue<R>(x);
    const R error = abs(stored - v);
    const R halfUlp = ldexp(R(1), x.exponent - 1);
    checks.require(error < halfUlp || (error == halfUlp && (x.significand & 1) == 0),
                   where + "not correctly rounded");

    const long double asLongDouble = x.value();
    checks.require(R(asLongDouble) == stored, where + "long double differs from the significand");
    // The C library reads decimal text correctly rounded; 60 digits decide
    // the rounding unless the value lies within 1e-60 of a midpoint, which
    // the comparison of the two precisions would expose.
    checks.require(
        std::strtold(v.str(60, std::ios_base::scientific).c_str(), nullptr) == asLongDouble,
        where + "differs from the C library's rounding");
    checks.require(std::strtold(x.literal().c_str(), nullptr) == asLongDouble,
                   where + "literal " + x.literal() + " does not read back");
    checks.require(std::strtold(entry.decimal.c_str(), nullptr) == asLongDouble,
                   where + "25-digit decimal " + entry.decimal + " rounds to another value");
    return entry;
}

// One line of a table: the literal, then the exact value as a comment.
inline void printEntry(std::ostringstream& out, const Entry& e) {
    std::string item = e.rounded.literal() + ",";
    if (!e.rounded.negative) item.insert(0, " ");
    item.resize(std::max<std::size_t>(item.size() + 1, 29), ' ');
    out << "    " << item << "// " << e.decimal << "\n";
}

// A generated table's definition after its file comment: the header it
// defines, then `declaration` = { the entries, a block per order from
// `firstOrder` on, headed "// N = 3" (`orderName` N), with tapsPerOrder
// times the order's number of values }.
inline void printTable(std::ostringstream& out, const char* header, const char* declaration,
                       const char* orderName, int firstOrder, int lastOrder, int tapsPerOrder,
                       const std::vector<Entry>& entries) {
    out << "#include \"" << header << "\"\n\nnamespace QTX {\n\n// clang-format off\n"
        << declaration << " = {\n";
    std::size_t index = 0;
    for (int order = firstOrder; order <= lastOrder; ++order) {
        out << "    // " << orderName << " = " << order << "\n";
        for (int k = 0; k < tapsPerOrder * order; ++k, ++index) printEntry(out, entries[index]);
    }
    out << "};\n// clang-format on\n\n}  // namespace QTX\n";
}

}  // namespace generators
