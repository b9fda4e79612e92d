// The portable Extended arithmetic (engine/arithmetic/QTX_portable_arithmetic.h)
// against the x87 unit and against MPFR, bit for bit: a table of the hard
// cases with their expected bits as the x87 unit gives them, then a seeded
// sweep of millions of operands weighted towards the edges. Without an x87
// unit (other CPUs) the table's stored bits and MPFR are the references.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "QTX_portable_arithmetic.h"
#include "hex.h"
#include "mpfr_extended.h"

#if defined(__x86_64__)
#include "QTX_exact_arithmetic.h"
#include "QTX_extended.h"
#include "x87_reference.h"
#endif

namespace {

using QTX::PortableExtended;

// Names the four operations that the dispatchers below run through the portable code, the x87 unit
// and MPFR, so that one table row or one random operand set can be put to each of them. The
// hand-written tables go through Disagreement, which holds every implementation to stored bits;
// the sweeps go through Check, which has no stored answer and compares the portable result with
// the references. In kMultiplyAdd the first operand is the addend and the other two are the
// factors. The switches over this type have no default, so a new enumerator needs its own case in
// each of them.
enum class Operation { kMultiply, kAdd, kSubtract, kMultiplyAdd };

const char* Name(Operation op) {
    switch (op) {
        case Operation::kMultiply:
            return "a * b";
        case Operation::kAdd:
            return "a + b";
        case Operation::kSubtract:
            return "a - b";
        case Operation::kMultiplyAdd:
            return "a + b * c";
    }
    // Reached only when op holds none of the enumerators; it keeps the failure text printable.
    return "?";
}

// Operands keep their position in every operation: for kMultiplyAdd a is the addend and b and c
// the factors, for the other three c is not read. Mpfr and X87 use the same order, so the three
// results can be compared directly.
PortableExtended Portable(Operation op, PortableExtended a, PortableExtended b,
                          PortableExtended c) {
    switch (op) {
        case Operation::kMultiply:
            return QTX::Multiply(a, b);
        case Operation::kAdd:
            return QTX::Add(a, b);
        case Operation::kSubtract:
            return QTX::Subtract(a, b);
        case Operation::kMultiplyAdd:
            return QTX::MultiplyAdd(a, b, c);
    }
    return {};
}

// An empty result means that MPFR gives no answer for these operands, and the callers then skip
// the comparison instead of reporting a failure. On a machine without an x87 unit such a case
// rests on the stored bits alone, or in a sweep goes unchecked.
std::optional<PortableExtended> Mpfr(Operation op, PortableExtended a, PortableExtended b,
                                     PortableExtended c) {
    switch (op) {
        case Operation::kMultiply:
            return mpfr_extended::Multiply(a, b);
        case Operation::kAdd:
            return mpfr_extended::Add(a, b);
        case Operation::kSubtract:
            return mpfr_extended::Subtract(a, b);
        case Operation::kMultiplyAdd:
            return mpfr_extended::MultiplyAdd(a, b, c);
    }
    // An operation added to the enum without a case here would end up at this line, and its MPFR
    // check would drop out silently, because callers treat an empty result as nothing to compare.
    return std::nullopt;
}

#if defined(__x86_64__)
// Both callers create a QTX::ExactArithmetic object just before the call and keep it alive across
// it. A new caller has to do the same, since the stored bits are those of the unit under the
// engine's control word.
PortableExtended X87(Operation op, PortableExtended a, PortableExtended b, PortableExtended c) {
    switch (op) {
        case Operation::kMultiply:
            return x87::Multiply(a, b);
        case Operation::kAdd:
            return x87::Add(a, b);
        case Operation::kSubtract:
            return x87::Subtract(a, b);
        case Operation::kMultiplyAdd:
            return x87::MultiplyAdd(a, b, c);
    }
    return {};
}
#endif

// Builds the operand part of a failure message. The third operand is printed only for the
// multiply-add, because the other operations carry a placeholder there that would mislead the
// reader.
std::string Describe(Operation op, PortableExtended a, PortableExtended b, PortableExtended c) {
    std::string text = std::string(Name(op)) + " with a = " + Bits(a) + ", b = " + Bits(b);
    if (op == Operation::kMultiplyAdd) text += ", c = " + Bits(c);
    return text;
}

// What each reference gives for one operation, against the expected bits;
// empty when all agree.
std::string Disagreement(Operation op, PortableExtended a, PortableExtended b, PortableExtended c,
                         PortableExtended expected) {
    // Gathers one line for each implementation that differs, so a single failure shows whether the
    // portable code is alone in its answer or the expected bits themselves are in doubt.
    std::string diff;
    const PortableExtended portable = Portable(op, a, b, c);
    if (portable != expected) diff += "\n  portable " + Bits(portable);
#if defined(__x86_64__)
    // Lives to the end of the function, so the MPFR call and the text formatting below also run
    // while it exists. Check uses a narrower scope.
    const QTX::ExactArithmetic exact;
    const PortableExtended x87 = X87(op, a, b, c);
    if (x87 != expected) diff += "\n  x87      " + Bits(x87);
#endif
    // Two conditions guard the dereference: the optional must hold a value, and only then is that
    // value compared. No answer from MPFR counts as agreement.
    if (const auto mpfr = Mpfr(op, a, b, c); mpfr && *mpfr != expected)
        diff += "\n  MPFR     " + Bits(*mpfr);
    // The empty string is the signal for agreement, which callers test with empty() or by
    // comparing with "". The return has to come before Describe is added, since that text is never
    // empty.
    if (diff.empty()) return diff;
    return Describe(op, a, b, c) + ", expected " + Bits(expected) + diff;
}

// One row of the table: operands and the result expected bit for bit. Rows for two-operand
// operations fill c with zeros, which nothing reads.
struct OperationCase {
    const char* what;
    Operation op;
    // Each value is written as {significand, signExponent}. Bit 15 of the second number is the
    // sign and the low 15 bits are the exponent with a bias of 16383; the significand has its
    // integer bit explicit at bit 63. So {0xc000000000000000, 0x3fff} is 1.5, and the same
    // significand with 0xbfff is -1.5. Exponent 0 has the scale of exponent 1, which is why a
    // carry out of the subnormals lands on {0x8000000000000000, 0x0001}.
    PortableExtended a, b, c;
    PortableExtended expected;
};

// The bits are the x87 unit's under the engine's control word.
const OperationCase kOperationCases[] = {
    {"ties to even: 1.5 * (1 + 2^-63) rounds up to the even neighbour",
     Operation::kMultiply,
     {0xc000000000000000, 0x3fff},
     {0x8000000000000001, 0x3fff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000002, 0x3fff}},
    {"ties to even: 1.5 * (1 + 3 * 2^-63) stays on the even one",
     Operation::kMultiply,
     {0xc000000000000000, 0x3fff},
     {0x8000000000000003, 0x3fff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000004, 0x3fff}},
    {"just above a tie rounds up",
     Operation::kMultiply,
     {0xc000000000000001, 0x3fff},
     {0x8000000000000001, 0x3fff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000003, 0x3fff}},
    {"rounding carries out of the significand into the next binade",
     Operation::kMultiply,
     {0x9027c4d1c386bbc4, 0x3fff},
     {0xe34f72048812c911, 0x3fff},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x4000}},
    {"(2 - 2^-63)^2: the largest significand squared",
     Operation::kMultiply,
     {0xffffffffffffffff, 0x3fff},
     {0xffffffffffffffff, 0x3fff},
     {0x0000000000000000, 0x0000},
     {0xfffffffffffffffe, 0x4000}},
    {"signs: -1 * -1.5",
     Operation::kMultiply,
     {0x8000000000000000, 0xbfff},
     {0xc000000000000000, 0xbfff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000000, 0x3fff}},
    {"half the smallest subnormal ties to +0",
     Operation::kMultiply,
     {0x0000000000000001, 0x0000},
     {0x8000000000000000, 0x3ffe},
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x0000}},
    {"three quarters of the smallest subnormal rounds up to it",
     Operation::kMultiply,
     {0x0000000000000001, 0x0000},
     {0xc000000000000000, 0x3ffe},
     {0x0000000000000000, 0x0000},
     {0x0000000000000001, 0x0000}},
    {"1.5 smallest subnormals tie to 2",
     Operation::kMultiply,
     {0x0000000000000001, 0x0000},
     {0xc000000000000000, 0x3fff},
     {0x0000000000000000, 0x0000},
     {0x0000000000000002, 0x0000}},
    {"2.5 smallest subnormals tie to 2",
     Operation::kMultiply,
     {0x0000000000000001, 0x0000},
     {0xa000000000000000, 0x4000},
     {0x0000000000000000, 0x0000},
     {0x0000000000000002, 0x0000}},
    {"-(half the smallest subnormal) ties to -0",
     Operation::kMultiply,
     {0x0000000000000001, 0x8000},
     {0x8000000000000000, 0x3ffe},
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x8000}},
    {"far below the subnormals: -0",
     Operation::kMultiply,
     {0x0000000000000001, 0x8000},
     {0x0000000000000001, 0x0000},
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x8000}},
    {"half the smallest normal is subnormal",
     Operation::kMultiply,
     {0x8000000000000000, 0x0001},
     {0x8000000000000000, 0x3ffe},
     {0x0000000000000000, 0x0000},
     {0x4000000000000000, 0x0000}},
    {"(1 - 2^-64) * smallest normal rounds up to the smallest normal",
     Operation::kMultiply,
     {0xffffffffffffffff, 0x3ffe},
     {0x8000000000000000, 0x0001},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x0001}},
    {"a subnormal operand with a normal result",
     Operation::kMultiply,
     {0x0000000000000001, 0x0000},
     {0x8000000000000000, 0x803c},
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x8000}},
    {"the largest subnormal doubled is normal",
     Operation::kMultiply,
     {0x7fffffffffffffff, 0x0000},
     {0x8000000000000000, 0x4000},
     {0x0000000000000000, 0x0000},
     {0xfffffffffffffffe, 0x0001}},
    {"the largest finite doubled overflows to infinity",
     Operation::kMultiply,
     {0xffffffffffffffff, 0x7ffe},
     {0x8000000000000000, 0x4000},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x7fff}},
    {"-largest * (1 + 2^-63) overflows to -infinity",
     Operation::kMultiply,
     {0xffffffffffffffff, 0xfffe},
     {0x8000000000000001, 0x3fff},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0xffff}},
    {"largest * (1 - 2^-64) stays finite",
     Operation::kMultiply,
     {0xffffffffffffffff, 0x7ffe},
     {0xffffffffffffffff, 0x3ffe},
     {0x0000000000000000, 0x0000},
     {0xfffffffffffffffe, 0x7ffe}},
    {"a product that rounds up to 2^16384 overflows",
     Operation::kMultiply,
     {0xfffffffffffffffe, 0x7ffe},
     {0x8000000000000001, 0x3fff},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x7fff}},
    {"-0 * 5",
     Operation::kMultiply,
     {0x0000000000000000, 0x8000},
     {0xa000000000000000, 0x4001},
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x8000}},
    {"-0 * -0",
     Operation::kMultiply,
     {0x0000000000000000, 0x8000},
     {0x0000000000000000, 0x8000},
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x0000}},
    {"0 * -infinity is invalid",
     Operation::kMultiply,
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0xffff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000000, 0xffff}},
    {"infinity * -2",
     Operation::kMultiply,
     {0x8000000000000000, 0x7fff},
     {0x8000000000000000, 0xc000},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0xffff}},
    {"infinity * the smallest subnormal",
     Operation::kMultiply,
     {0x8000000000000000, 0x7fff},
     {0x0000000000000001, 0x0000},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x7fff}},
    {"pseudo-denormal * 1 is normalised",
     Operation::kMultiply,
     {0x8000000000000000, 0x0000},
     {0x8000000000000000, 0x3fff},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x0001}},
    {"pseudo-denormal * -1",
     Operation::kMultiply,
     {0x8000000000000001, 0x0000},
     {0x8000000000000000, 0xbfff},
     {0x0000000000000000, 0x0000},
     {0x8000000000000001, 0x8001}},
    {"pseudo-denormal * 2^-70 is subnormal",
     Operation::kMultiply,
     {0x8000000000000001, 0x0000},
     {0x8000000000000000, 0x3fb9},
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x0000}},
    {"two quiet NaNs: the larger significand wins",
     Operation::kMultiply,
     {0xc000000000000001, 0x7fff},
     {0xc000000000000002, 0x7fff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000002, 0x7fff}},
    {"two quiet NaNs, the other order",
     Operation::kMultiply,
     {0xc000000000000002, 0x7fff},
     {0xc000000000000001, 0x7fff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000002, 0x7fff}},
    {"two signalling NaNs: the larger, quieted",
     Operation::kMultiply,
     {0x8000000000000001, 0x7fff},
     {0x8000000000000002, 0x7fff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000002, 0x7fff}},
    {"quiet against a signalling NaN of larger payload: the quiet one",
     Operation::kMultiply,
     {0xc000000000000001, 0x7fff},
     {0x8000000000000002, 0x7fff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000001, 0x7fff}},
    {"equal significands, opposite signs: positive",
     Operation::kMultiply,
     {0xc000000000000001, 0x7fff},
     {0xc000000000000001, 0xffff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000001, 0x7fff}},
    {"equal significands, both negative: negative",
     Operation::kMultiply,
     {0xc000000000000001, 0xffff},
     {0xc000000000000001, 0xffff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000001, 0xffff}},
    {"+signalling * -quiet, same payload: the quiet one is larger",
     Operation::kMultiply,
     {0x8000000000000001, 0x7fff},
     {0xc000000000000001, 0xffff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000001, 0xffff}},
    {"-signalling * -signalling",
     Operation::kMultiply,
     {0x8000000000000001, 0xffff},
     {0x8000000000000001, 0xffff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000001, 0xffff}},
    {"the negative NaN of larger significand wins",
     Operation::kMultiply,
     {0xc000000000000001, 0x7fff},
     {0xc000000000000002, 0xffff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000002, 0xffff}},
    {"a signalling NaN * 1 comes back quiet",
     Operation::kMultiply,
     {0x8000000000000002, 0x7fff},
     {0x8000000000000000, 0x3fff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000002, 0x7fff}},
    {"NaN * 0 is the NaN, not invalid",
     Operation::kMultiply,
     {0xc000000000000001, 0x7fff},
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x0000},
     {0xc000000000000001, 0x7fff}},
    {"NaN * infinity",
     Operation::kMultiply,
     {0x8000000000000000, 0xffff},
     {0xc000000000000001, 0xffff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000001, 0xffff}},
    {"unnormal * 1 is invalid",
     Operation::kMultiply,
     {0x4000000000000000, 0x3fff},
     {0x8000000000000000, 0x3fff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000000, 0xffff}},
    {"exponent 1 with a zero significand is refused",
     Operation::kMultiply,
     {0x0000000000000000, 0x0001},
     {0x8000000000000000, 0x3fff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000000, 0xffff}},
    {"pseudo-infinity * 1",
     Operation::kMultiply,
     {0x0000000000000000, 0x7fff},
     {0x8000000000000000, 0x3fff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000000, 0xffff}},
    {"pseudo-NaN * 1",
     Operation::kMultiply,
     {0x4000000000000001, 0x7fff},
     {0x8000000000000000, 0x3fff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000000, 0xffff}},
    {"an unnormal beats a NaN",
     Operation::kMultiply,
     {0xc000000000000001, 0x7fff},
     {0x4000000000000000, 0x3fff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000000, 0xffff}},
    {"a pseudo-NaN beats a signalling NaN",
     Operation::kMultiply,
     {0x8000000000000001, 0x7fff},
     {0x4000000000000001, 0x7fff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000000, 0xffff}},
    {"unnormal * 0",
     Operation::kMultiply,
     {0x4000000000000000, 0x3fff},
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x0000},
     {0xc000000000000000, 0xffff}},
    {"ties to even: 1 + 2^-64 stays 1",
     Operation::kAdd,
     {0x8000000000000000, 0x3fff},
     {0x8000000000000000, 0x3fbf},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x3fff}},
    {"ties to even: (1 + 2^-63) + 2^-64 rounds up",
     Operation::kAdd,
     {0x8000000000000001, 0x3fff},
     {0x8000000000000000, 0x3fbf},
     {0x0000000000000000, 0x0000},
     {0x8000000000000002, 0x3fff}},
    {"sticky bits far below the tie round up",
     Operation::kAdd,
     {0x8000000000000000, 0x3fff},
     {0x8000000000000001, 0x3fbf},
     {0x0000000000000000, 0x0000},
     {0x8000000000000001, 0x3fff}},
    {"1 + 2^-200 is 1",
     Operation::kAdd,
     {0x8000000000000000, 0x3fff},
     {0x8000000000000000, 0x3f37},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x3fff}},
    {"1 - 2^-200 is 1",
     Operation::kAdd,
     {0x8000000000000000, 0x3fff},
     {0x8000000000000000, 0xbf37},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x3fff}},
    {"1 - (2^-65 + 2^-128) rounds down past the midpoint",
     Operation::kAdd,
     {0x8000000000000000, 0x3fff},
     {0x8000000000000001, 0xbfbe},
     {0x0000000000000000, 0x0000},
     {0xffffffffffffffff, 0x3ffe}},
    {"1 - 2^-65 ties to 1 - 2^-64 (the even one)",
     Operation::kAdd,
     {0x8000000000000000, 0x3fff},
     {0x8000000000000000, 0xbfbe},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x3fff}},
    {"(2 - 2^-63) + 2^-64 ties, carries out to 2",
     Operation::kAdd,
     {0xffffffffffffffff, 0x3fff},
     {0x8000000000000000, 0x3fbf},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x4000}},
    {"1 - (1 - 2^-64): exact cancellation to one bit",
     Operation::kAdd,
     {0x8000000000000000, 0x3fff},
     {0xffffffffffffffff, 0xbffe},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x3fbf}},
    {"(1 + 2^-63) - (1 - 2^-64)",
     Operation::kAdd,
     {0x8000000000000001, 0x3fff},
     {0xffffffffffffffff, 0xbffe},
     {0x0000000000000000, 0x0000},
     {0xc000000000000000, 0x3fc0}},
    {"1 - 1 is +0",
     Operation::kAdd,
     {0x8000000000000000, 0x3fff},
     {0x8000000000000000, 0xbfff},
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x0000}},
    {"-1 + 1 is +0",
     Operation::kAdd,
     {0x8000000000000000, 0xbfff},
     {0x8000000000000000, 0x3fff},
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x0000}},
    {"0 + -0 is +0",
     Operation::kAdd,
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x8000},
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x0000}},
    {"-0 + 0 is +0",
     Operation::kAdd,
     {0x0000000000000000, 0x8000},
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x0000}},
    {"-0 + -0 is -0",
     Operation::kAdd,
     {0x0000000000000000, 0x8000},
     {0x0000000000000000, 0x8000},
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x8000}},
    {"-0 + the smallest negative subnormal",
     Operation::kAdd,
     {0x0000000000000000, 0x8000},
     {0x0000000000000001, 0x8000},
     {0x0000000000000000, 0x0000},
     {0x0000000000000001, 0x8000}},
    {"subnormal - the same subnormal is +0",
     Operation::kAdd,
     {0x0000000000003039, 0x0000},
     {0x0000000000003039, 0x8000},
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x0000}},
    {"two subnormals carry into the normal range",
     Operation::kAdd,
     {0x7fffffffffffffff, 0x0000},
     {0x0000000000000001, 0x0000},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x0001}},
    {"subnormal + subnormal",
     Operation::kAdd,
     {0x0000000123456789, 0x0000},
     {0x0000000000001000, 0x0000},
     {0x0000000000000000, 0x0000},
     {0x0000000123457789, 0x0000}},
    {"smallest normal - smallest subnormal is subnormal",
     Operation::kAdd,
     {0x8000000000000000, 0x0001},
     {0x0000000000000001, 0x8000},
     {0x0000000000000000, 0x0000},
     {0x7fffffffffffffff, 0x0000}},
    {"pseudo-denormal + 0 is normalised",
     Operation::kAdd,
     {0x8000000000000000, 0x0000},
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x0001}},
    {"pseudo-denormal + pseudo-denormal",
     Operation::kAdd,
     {0x8000000000000000, 0x0000},
     {0x8000000000000000, 0x0000},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x0002}},
    {"pseudo-denormal + denormal",
     Operation::kAdd,
     {0x8000000000000001, 0x0000},
     {0x7fffffffffffffff, 0x0000},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x0002}},
    {"pseudo-denormal - denormal",
     Operation::kAdd,
     {0x8000000000000001, 0x0000},
     {0x0000000000000001, 0x8000},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x0001}},
    {"largest + largest overflows",
     Operation::kAdd,
     {0xffffffffffffffff, 0x7ffe},
     {0xffffffffffffffff, 0x7ffe},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x7fff}},
    {"largest + half an ulp ties up to infinity",
     Operation::kAdd,
     {0xffffffffffffffff, 0x7ffe},
     {0x8000000000000000, 0x7fbe},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x7fff}},
    {"-largest - half an ulp",
     Operation::kAdd,
     {0xffffffffffffffff, 0xfffe},
     {0x8000000000000000, 0xffbe},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0xffff}},
    {"largest + just under half an ulp stays",
     Operation::kAdd,
     {0xffffffffffffffff, 0x7ffe},
     {0xffffffffffffffff, 0x7fbd},
     {0x0000000000000000, 0x0000},
     {0xffffffffffffffff, 0x7ffe}},
    {"infinity - infinity is invalid",
     Operation::kAdd,
     {0x8000000000000000, 0x7fff},
     {0x8000000000000000, 0xffff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000000, 0xffff}},
    {"infinity + infinity",
     Operation::kAdd,
     {0x8000000000000000, 0x7fff},
     {0x8000000000000000, 0x7fff},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x7fff}},
    {"-infinity + the largest finite",
     Operation::kAdd,
     {0x8000000000000000, 0xffff},
     {0xffffffffffffffff, 0x7ffe},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0xffff}},
    {"NaN + infinity",
     Operation::kAdd,
     {0xc000000000000001, 0x7fff},
     {0x8000000000000000, 0x7fff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000001, 0x7fff}},
    {"signalling NaN + -infinity",
     Operation::kAdd,
     {0x8000000000000001, 0x7fff},
     {0x8000000000000000, 0xffff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000001, 0x7fff}},
    {"two NaNs, equal significands, opposite signs",
     Operation::kAdd,
     {0xc000000000000001, 0xffff},
     {0xc000000000000001, 0x7fff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000001, 0x7fff}},
    {"the larger NaN wins in an addition",
     Operation::kAdd,
     {0x8000000000000002, 0x7fff},
     {0x8000000000000001, 0x7fff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000002, 0x7fff}},
    {"unnormal + NaN is invalid",
     Operation::kAdd,
     {0x4000000000000000, 0x3fff},
     {0xc000000000000001, 0x7fff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000000, 0xffff}},
    {"pseudo-infinity + infinity",
     Operation::kAdd,
     {0x0000000000000000, 0x7fff},
     {0x8000000000000000, 0x7fff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000000, 0xffff}},
    {"unnormal + 0",
     Operation::kAdd,
     {0x0000000000001234, 0x4000},
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x0000},
     {0xc000000000000000, 0xffff}},
    {"2^-16000 + -2^-16000 (1 - 2^-63)",
     Operation::kAdd,
     {0x8000000000000000, 0x017f},
     {0xffffffffffffffff, 0x817f},
     {0x0000000000000000, 0x0000},
     {0xfffffffffffffffe, 0x817e}},
    {"1 - 2",
     Operation::kSubtract,
     {0x8000000000000000, 0x3fff},
     {0x8000000000000000, 0x4000},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0xbfff}},
    {"1 - 1 is +0",
     Operation::kSubtract,
     {0x8000000000000000, 0x3fff},
     {0x8000000000000000, 0x3fff},
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x0000}},
    {"-0 - 0 is -0",
     Operation::kSubtract,
     {0x0000000000000000, 0x8000},
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x8000}},
    {"0 - 0 is +0",
     Operation::kSubtract,
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x0000}},
    {"a NaN subtrahend keeps its sign",
     Operation::kSubtract,
     {0x8000000000000000, 0x3fff},
     {0xc000000000000001, 0x7fff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000001, 0x7fff}},
    {"a negative NaN subtrahend keeps its sign",
     Operation::kSubtract,
     {0x8000000000000000, 0x3fff},
     {0xc000000000000001, 0xffff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000001, 0xffff}},
    {"signalling NaN subtrahend",
     Operation::kSubtract,
     {0x8000000000000000, 0x3fff},
     {0x8000000000000001, 0xffff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000001, 0xffff}},
    {"NaN minuend",
     Operation::kSubtract,
     {0xc000000000000001, 0xffff},
     {0x8000000000000000, 0x3fff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000001, 0xffff}},
    {"infinity - infinity is invalid",
     Operation::kSubtract,
     {0x8000000000000000, 0x7fff},
     {0x8000000000000000, 0x7fff},
     {0x0000000000000000, 0x0000},
     {0xc000000000000000, 0xffff}},
    {"infinity - -infinity",
     Operation::kSubtract,
     {0x8000000000000000, 0x7fff},
     {0x8000000000000000, 0xffff},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x7fff}},
    {"two roundings: the product rounds to a tie for the sum",
     Operation::kMultiplyAdd,
     {0x8000000000000001, 0x3fff},
     {0x8000000000800000, 0x3fff},
     {0xffffffffff000000, 0x3fbe},
     {0x8000000000000002, 0x3fff}},
    {"0 + 1 * 1",
     Operation::kMultiplyAdd,
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x3fff},
     {0x8000000000000000, 0x3fff},
     {0x8000000000000000, 0x3fff}},
    {"-0 + -0 * 1",
     Operation::kMultiplyAdd,
     {0x0000000000000000, 0x8000},
     {0x0000000000000000, 0x8000},
     {0x8000000000000000, 0x3fff},
     {0x0000000000000000, 0x8000}},
    {"1 + -1 * 1 is +0",
     Operation::kMultiplyAdd,
     {0x8000000000000000, 0x3fff},
     {0x8000000000000000, 0xbfff},
     {0x8000000000000000, 0x3fff},
     {0x0000000000000000, 0x0000}},
    {"a product that underflows to a subnormal",
     Operation::kMultiplyAdd,
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x0001},
     {0x8000000000000000, 0x3ffe},
     {0x4000000000000000, 0x0000}},
    {"a product that overflows, plus -largest",
     Operation::kMultiplyAdd,
     {0xffffffffffffffff, 0xfffe},
     {0xffffffffffffffff, 0x7ffe},
     {0x8000000000000000, 0x4000},
     {0x8000000000000000, 0x7fff}},
    {"a product that rounds to +0, added to -0",
     Operation::kMultiplyAdd,
     {0x0000000000000000, 0x8000},
     {0x0000000000000001, 0x0000},
     {0x8000000000000000, 0x3ffd},
     {0x0000000000000000, 0x0000}},
    {"an exactly tied product, then a tie in the sum",
     Operation::kMultiplyAdd,
     {0x8000000000000001, 0x403f},
     {0xc000000000000000, 0x3fff},
     {0x8000000000000001, 0x3fff},
     {0x8000000000000002, 0x403f}},
    {"infinity + 0 * infinity",
     Operation::kMultiplyAdd,
     {0x8000000000000000, 0x7fff},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x7fff},
     {0xc000000000000000, 0xffff}},
    {"NaN sum, invalid product",
     Operation::kMultiplyAdd,
     {0xc000000000000002, 0x7fff},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x7fff},
     {0xc000000000000002, 0x7fff}},
    {"NaN sum against a NaN product of larger significand",
     Operation::kMultiplyAdd,
     {0xc000000000000001, 0x7fff},
     {0xc000000000000002, 0x7fff},
     {0x8000000000000000, 0x3fff},
     {0xc000000000000002, 0x7fff}},
    {"unnormal sum",
     Operation::kMultiplyAdd,
     {0x4000000000000000, 0x3fff},
     {0x8000000000000000, 0x3fff},
     {0x8000000000000000, 0x3fff},
     {0xc000000000000000, 0xffff}},
};

// Walks the whole table even after a failure, because EXPECT records it and goes on. Each row thus
// tests the portable code and checks its own stored bits against whichever references are present.
TEST(PortableArithmeticTable, OperationsGiveTheX87Bits) {
    for (const OperationCase& c : kOperationCases) {
        const std::string diff = Disagreement(c.op, c.a, c.b, c.c, c.expected);
        EXPECT_TRUE(diff.empty()) << c.what << ": " << diff;
    }
}

// The kernel's scaled sums (QTX::ScaledSum): sum + a * b with the sum put
// `offset` bits above the unit, against the x87 bits of the whole
// operation; `scaled` says whether the scaled path takes it (otherwise it
// must hand it back untouched, for MultiplyAdd).
struct ScaledCase {
    // Begins the text that identifies the row in a failure message; the rows have no other name.
    const char* what;
    // The operation is sum + a * b, so the sum goes first when the row is handed on to
    // Disagreement as a multiply-add.
    PortableExtended sum, a, b;
    // How many bits the lowest bit of the sum's significand lies above the unit. A 64-bit
    // significand at offset 62 has its top bit at position 125, one short of the 2^126 units at
    // which the last row expects a refusal.
    std::uint64_t offset;
    // False means that MultiplyAddScaled must refuse the row. The expected bits still matter then,
    // because the ordinary multiply-add is checked against them in either case.
    bool scaled;
    PortableExtended expected;
};

// Rows come as ties, sign changes and then refusals. A product below the unit can go either way.
// With offset 1 the base is 16383 + 16383 - 1 = 32765, and a product 2^-20 has exponents 16363 +
// 16383 = 32746, 19 below it, yet it changes the sum: refused. With offset 62 the base is 32704
// and a product 2^-70 stands at 32696, 8 below, but is less than half an ulp of the sum: taken,
// with the sum unchanged.
const ScaledCase kScaledCases[] = {
    {"(1 + 2^-63) + 2 ties to the even 3",
     {0x8000000000000001, 0x3fff},
     {0x8000000000000000, 0x4000},
     {0x8000000000000000, 0x3fff},
     30,
     true,
     {0xc000000000000000, 0x4000}},
    {"-(1 + 2^-63) - 2 ties to the even -3",
     {0x8000000000000001, 0xbfff},
     {0x8000000000000000, 0xc000},
     {0x8000000000000000, 0x3fff},
     30,
     true,
     {0xc000000000000000, 0xc000}},
    {"(1 + 3 * 2^-63) + 2 ties up to the even neighbour",
     {0x8000000000000003, 0x3fff},
     {0x8000000000000000, 0x4000},
     {0x8000000000000000, 0x3fff},
     30,
     true,
     {0xc000000000000002, 0x4000}},
    {"-(1 + 3 * 2^-63) + 2 drops a binade, exactly",
     {0x8000000000000003, 0xbfff},
     {0x8000000000000000, 0x4000},
     {0x8000000000000000, 0x3fff},
     30,
     true,
     {0xfffffffffffffffa, 0x3ffe}},
    {"-1 + 1.5 * 1.25: a negative sum turns positive",
     {0x8000000000000000, 0xbfff},
     {0xc000000000000000, 0x3fff},
     {0xa000000000000000, 0x3fff},
     40,
     true,
     {0xe000000000000000, 0x3ffe}},
    {"-(2 - 2^-63) - (1 + 2^-63) * 3: a negative sum rounds away from zero",
     {0xffffffffffffffff, 0xbfff},
     {0x8000000000000001, 0x3fff},
     {0xc000000000000000, 0xc000},
     20,
     true,
     {0xa000000000000001, 0xc001}},
    {"a product 2^-70 below a sum at 62 bits leaves it as it is",
     {0x8000000000000000, 0x3fff},
     {0x8000000000000000, 0x3fb9},
     {0x8000000000000000, 0x3fff},
     62,
     true,
     {0x8000000000000000, 0x3fff}},
    {"a product below the unit that still counts goes back",
     {0x8000000000000000, 0x3fff},
     {0x8000000000000000, 0x3feb},
     {0x8000000000000000, 0x3fff},
     1,
     false,
     {0x8000080000000000, 0x3fff}},
    {"the product rounds to a tie for the sum, below the unit: back",
     {0x8000000000000001, 0x3fff},
     {0x8000000000800000, 0x3fff},
     {0xffffffffff000000, 0x3fbe},
     40,
     false,
     {0x8000000000000002, 0x3fff}},
    {"1 - 1 is +0: back",
     {0x8000000000000000, 0x3fff},
     {0x8000000000000000, 0xbfff},
     {0x8000000000000000, 0x3fff},
     30,
     false,
     {0x0000000000000000, 0x0000}},
    {"a cancellation below 2^64 units goes back",
     {0x8000000000000000, 0x3fff},
     {0xffffffffffffffff, 0xbffe},
     {0x8000000000000000, 0x3fff},
     30,
     false,
     {0x8000000000000000, 0x3fbf}},
    {"a product that rounds up to the next binade goes back",
     {0x8000000000000000, 0x3fff},
     {0x9027c4d1c386bbc4, 0x3fff},
     {0xe34f72048812c911, 0x3fff},
     30,
     false,
     {0xc000000000000000, 0x4000}},
    {"a sum that reaches 2^126 units goes back",
     {0xffffffffffffffff, 0x3fff},
     {0xffffffffffffffff, 0x3fff},
     {0x8000000000000000, 0x3fff},
     62,
     false,
     {0xffffffffffffffff, 0x4000}},
};

// Tests three things for each row: the sum survives the trip into scaled form and back, the scaled
// path takes or refuses the row as stated, and the whole operation gives the same bits by the
// ordinary route.
TEST(PortableArithmeticTable, ScaledSumsGiveTheX87Bits) {
    for (const ScaledCase& c : kScaledCases) {
        // The added bias of 16383 puts base on the scale of two biased exponents added together,
        // as for the factors a and b. In the first row the sum has exponent 16383 and offset 30,
        // so base is 32736; the factors 2 and 1 add up to 16384 + 16383 = 32767, which is 31 above
        // the base, one binade higher than the sum.
        const std::uint64_t base = (c.sum.signExponent & 0x7fffu) + 16383 - c.offset;
        QTX::ScaledSum scaled;
        // An ASSERT, since everything after it reads scaled, which holds nothing meaningful when
        // the conversion refuses. A failure here therefore ends the test and leaves the later rows
        // unrun.
        ASSERT_TRUE(QTX::ToScaled(scaled, c.sum, base)) << c.what;
        // Checked before the product is added, so that an error in the conversion is not mistaken
        // for one in the addition.
        EXPECT_EQ(Bits(QTX::FromScaled(scaled, base)), Bits(c.sum))
            << c.what << ": the sum there and back";
        // Copied before the call because MultiplyAddScaled works in place; without the copy a
        // refusal that had already altered the sum could not be noticed.
        const QTX::ScaledSum before = scaled;
        const bool taken = QTX::MultiplyAddScaled(scaled, QTX::Unpack(c.a), QTX::Unpack(c.b), base);
        EXPECT_EQ(taken, c.scaled) << c.what;
        if (taken) {
            EXPECT_EQ(Bits(QTX::FromScaled(scaled, base)), Bits(c.expected)) << c.what;
        } else {
            // A caller that is refused falls back to MultiplyAdd with the same sum, so even a
            // partial update would spoil the result of the second attempt.
            EXPECT_TRUE(scaled == before) << c.what << ": handed back changed";
        }
        // Runs for refused rows as well. It ties the expected bits to the references, so the
        // scaled path is measured against the same answer as the ordinary one.
        EXPECT_EQ(Disagreement(Operation::kMultiplyAdd, c.sum, c.a, c.b, c.expected), "") << c.what;
    }
}

// One input and the same input with its sign bit inverted; in every row the significand is the
// same on both sides.
struct NegateCase {
    const char* what;
    PortableExtended x;
    PortableExtended expected;
};

// Encodings for which negation differs from subtraction. By the operation table 0 - 0 is +0, a NaN
// subtrahend keeps its sign and an unnormal operand gives the indefinite NaN, whereas here +0
// becomes -0, the NaN changes sign and the unnormal stays an unnormal. The pseudo-denormal also
// keeps its exponent field of 0 where arithmetic would normalise it to 1.
const NegateCase kNegateCases[] = {
    {"a quiet NaN", {0xc000000000000001, 0x7fff}, {0xc000000000000001, 0xffff}},
    {"an unnormal", {0x4000000000000000, 0x3fff}, {0x4000000000000000, 0xbfff}},
    {"+0", {0x0000000000000000, 0x0000}, {0x0000000000000000, 0x8000}},
    {"the indefinite NaN", {0xc000000000000000, 0xffff}, {0xc000000000000000, 0x7fff}},
    {"a pseudo-denormal", {0x8000000000000000, 0x0000}, {0x8000000000000000, 0x8000}},
};

// Compares the bits as text, so that NaNs and invalid encodings are matched exactly and a failure
// prints both sides. There is no MPFR check here; the stored bits and, on x86-64, the x87 unit are
// the references.
TEST(PortableArithmeticTable, NegateFlipsTheSignOfEveryEncoding) {
    for (const NegateCase& c : kNegateCases) {
        EXPECT_EQ(Bits(QTX::Negate(c.x)), Bits(c.expected)) << c.what;
#if defined(__x86_64__)
        const QTX::ExactArithmetic exact;
        EXPECT_EQ(Bits(x87::Negate(c.x)), Bits(c.expected)) << c.what << " (x87)";
#endif
    }
}

// One Extended input and the double it must narrow to.
struct ToDoubleCase {
    const char* what;
    PortableExtended x;
    // The double's bit pattern rather than a double literal, so that a row can state a NaN's
    // payload or the sign of a zero exactly.
    std::uint64_t expected;
};

// Narrowing to a normal double drops 11 of the 64 significand bits, so 0x400 in the low bits is
// exactly half an ulp. A significand of 0x8000000000000c00 keeps an odd last bit and leaves 0x400
// over: a tie, which goes up to the even 0x3ff0000000000002. The subnormal rows also catch
// rounding twice: 2^-1075 (1 + 2^-63) cut first to 53 bits would become 2^-1075 and then tie to 0,
// while one rounding gives 2^-1074.
const ToDoubleCase kToDoubleCases[] = {
    {"1 + 2^-53 ties to 1", {0x8000000000000400, 0x3fff}, 0x3ff0000000000000},
    {"1 + 3 * 2^-53 ties up to the even one", {0x8000000000000c00, 0x3fff}, 0x3ff0000000000002},
    {"1 + 2^-53 + 2^-63 rounds up", {0x8000000000000401, 0x3fff}, 0x3ff0000000000001},
    {"2 - 2^-63 rounds up to 2", {0xffffffffffffffff, 0x3fff}, 0x4000000000000000},
    {"the largest double + half an ulp ties to infinity",
     {0xfffffffffffffc00, 0x43fe},
     0x7ff0000000000000},
    {"the largest double + just under half an ulp",
     {0xfffffffffffffbff, 0x43fe},
     0x7fefffffffffffff},
    {"the largest double", {0xfffffffffffff800, 0x43fe}, 0x7fefffffffffffff},
    {"2^1024 overflows", {0x8000000000000000, 0x43ff}, 0x7ff0000000000000},
    {"the largest Extended is -infinity", {0xffffffffffffffff, 0xfffe}, 0xfff0000000000000},
    {"2^-1022, the smallest normal double", {0x8000000000000000, 0x3c01}, 0x0010000000000000},
    {"just under 2^-1022 rounds up to it", {0xffffffffffffffff, 0x3c00}, 0x0010000000000000},
    {"the largest subnormal double", {0xfffffffffffff000, 0x3c00}, 0x000fffffffffffff},
    {"2^-1074, the smallest subnormal double", {0x8000000000000000, 0x3bcd}, 0x0000000000000001},
    {"2^-1075 ties to +0", {0x8000000000000000, 0x3bcc}, 0x0000000000000000},
    {"-2^-1075 ties to -0", {0x8000000000000000, 0xbbcc}, 0x8000000000000000},
    {"2^-1075 (1 + 2^-63) rounds up to 2^-1074", {0x8000000000000001, 0x3bcc}, 0x0000000000000001},
    {"3 * 2^-1075 ties to 2^-1073", {0xc000000000000000, 0x3bcd}, 0x0000000000000002},
    {"5 * 2^-1076 rounds to 2^-1074", {0xa000000000000000, 0x3bcd}, 0x0000000000000001},
    {"2^-1080 is +0", {0x8000000000000000, 0x3bc7}, 0x0000000000000000},
    {"an Extended subnormal is -0", {0x0000000000003039, 0x8000}, 0x8000000000000000},
    {"a pseudo-denormal", {0x8000000000000000, 0x0000}, 0x0000000000000000},
    {"-0", {0x0000000000000000, 0x8000}, 0x8000000000000000},
    {"-infinity", {0x8000000000000000, 0xffff}, 0xfff0000000000000},
    {"a quiet NaN drops the low payload bits", {0xc0000000000007ff, 0x7fff}, 0x7ff8000000000000},
    {"a quiet NaN keeps the top payload bits", {0xe000000000000800, 0xffff}, 0xfffc000000000001},
    {"a signalling NaN comes back quiet", {0x8000000000000002, 0x7fff}, 0x7ff8000000000000},
    {"a signalling NaN with payload in the low bits only",
     {0x80000000000007ff, 0x7fff},
     0x7ff8000000000000},
    {"an unnormal is invalid", {0x4000000000000000, 0x3fff}, 0xfff8000000000000},
    {"a pseudo-NaN is invalid", {0x4000000000000001, 0x7fff}, 0xfff8000000000000},
    {"a pseudo-infinity is invalid", {0x0000000000000000, 0x7fff}, 0xfff8000000000000},
};

// Holds the portable result, the x87 unit's and, where it has one, MPFR's to the same stored bits.
// Each is reported by itself, so the message shows which of them is at odds with the table.
TEST(PortableArithmeticTable, ToDoubleRoundsAsTheX87Store) {
    for (const ToDoubleCase& c : kToDoubleCases) {
        // Reinterprets the stored pattern without any arithmetic, which could round or alter it.
        const double expected = std::bit_cast<double>(c.expected);
        const double portable = QTX::ToDouble(c.x);
        // Plain == would not do here: it holds +0 and -0 equal and a NaN unequal to itself, and
        // the table has rows for both.
        EXPECT_TRUE(SameBits(portable, expected))
            << c.what << ": " << Bits(c.x) << " gave " << Bits(portable) << ", expected "
            << Bits(expected);
#if defined(__x86_64__)
        const QTX::ExactArithmetic exact;
        // The variable may share its name with the namespace, because a name followed by :: is
        // looked up among namespaces and types only, so the new variable does not hide x87::.
        const double x87 = x87::ToDouble(c.x);
        EXPECT_TRUE(SameBits(x87, expected)) << c.what << ": x87 " << Bits(x87);
#endif
        // Rows for which MPFR returns nothing pass over this check without a failure.
        if (const auto mpfr = mpfr_extended::ToDouble(c.x)) {
            EXPECT_TRUE(SameBits(*mpfr, expected)) << c.what << ": MPFR " << Bits(*mpfr);
        }
    }
}

// One double, given by its bits, and the Extended it must widen to.
struct FromDoubleCase {
    const char* what;
    std::uint64_t d;
    PortableExtended expected;
};

// Widening shifts the fraction up by 11 bits and makes the leading bit explicit. For the negative
// subnormal 0x12345 the highest set bit is bit 16, so the value lies in the binade of 2^(16 -
// 1074) = 2^-1058. Its exponent is 16383 - 1058 = 0x3bdd, or 0xbbdd with the sign, and the
// significand is 0x12345 shifted left by 47, which is 0x91a2800000000000. The signalling NaN with
// payload 1 gets 1 shifted to 0x800, the integer bit and the quiet bit: 0xc000000000000800.
const FromDoubleCase kFromDoubleCases[] = {
    {"1", 0x3ff0000000000000, {0x8000000000000000, 0x3fff}},
    {"-1.5", 0xbff8000000000000, {0xc000000000000000, 0xbfff}},
    {"the largest double", 0x7fefffffffffffff, {0xfffffffffffff800, 0x43fe}},
    {"the smallest normal double", 0x0010000000000000, {0x8000000000000000, 0x3c01}},
    {"the smallest subnormal double", 0x0000000000000001, {0x8000000000000000, 0x3bcd}},
    {"the largest subnormal double", 0x000fffffffffffff, {0xfffffffffffff000, 0x3c00}},
    {"a negative subnormal", 0x8000000000012345, {0x91a2800000000000, 0xbbdd}},
    {"-0", 0x8000000000000000, {0x0000000000000000, 0x8000}},
    {"+infinity", 0x7ff0000000000000, {0x8000000000000000, 0x7fff}},
    {"-infinity", 0xfff0000000000000, {0x8000000000000000, 0xffff}},
    {"a signalling NaN comes back quiet", 0x7ff0000000000001, {0xc000000000000800, 0x7fff}},
    {"a negative signalling NaN", 0xfff4000000000001, {0xe000000000000800, 0xffff}},
    {"a quiet NaN keeps its payload", 0x7ff8000000000abc, {0xc00000000055e000, 0x7fff}},
    {"the double indefinite NaN", 0xfff8000000000000, {0xc000000000000000, 0xffff}},
};

// Every finite double fits an Extended exactly, subnormals included, so no row involves rounding;
// the only bit the conversion may change in meaning is the quiet bit of a signalling NaN.
TEST(PortableArithmeticTable, FromDoubleIsExactAndQuietsNaNs) {
    for (const FromDoubleCase& c : kFromDoubleCases) {
        const double d = std::bit_cast<double>(c.d);
        EXPECT_EQ(Bits(QTX::FromDouble(d)), Bits(c.expected)) << c.what;
#if defined(__x86_64__)
        // Created only after the portable conversion above has been checked, so that result does
        // not depend on this object being alive.
        const QTX::ExactArithmetic exact;
        EXPECT_EQ(Bits(x87::FromDouble(d)), Bits(c.expected)) << c.what << " (x87)";
#endif
        if (const auto mpfr = mpfr_extended::FromDouble(d)) {
            EXPECT_EQ(Bits(*mpfr), Bits(c.expected)) << c.what << " (MPFR)";
        }
    }
}

// Pins down the bytes in memory, not just the value: a load and a store with the same wrong layout
// would still agree with each other, so the slot is first compared with bytes written out by hand.
TEST(PortableExtendedSlot, HoldsTheLongDoubleLayout) {
    // Every byte of the significand is different, so a swapped or shifted byte cannot pass
    // unnoticed; the sign bit is set as well.
    const PortableExtended x{0x8123456789abcdef, 0xc005};
    unsigned char slot[QTX::kExtendedSlotBytes];
    // Fills the slot with a nonzero pattern first. The expected bytes after the tenth are zero, so
    // a store that left the padding alone would show up as 0xa5 in the comparison.
    std::memset(slot, 0xa5, sizeof slot);
    QTX::StoreExtended(slot, x);
    // Significand in bytes 0 to 7 with the lowest byte first, then sign and exponent in bytes 8
    // and 9, then zero padding.
    const unsigned char expected[QTX::kExtendedSlotBytes] = {
        0xef, 0xcd, 0xab, 0x89, 0x67, 0x45, 0x23, 0x81, 0x05, 0xc0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(slot, expected, sizeof slot), 0);
    EXPECT_EQ(QTX::LoadExtended(slot), x);
#if defined(__x86_64__)
    // The same number as x, as a literal. The significand read as 1.xxx is scaled by 2^6, since
    // the leading hex digit 8 contributes 2^3 and the p+3 another 2^3; the exponent is 16383 + 6 =
    // 0x4005, and with the sign 0xc005.
    const Extended value = -0x8.123456789abcdefp+3L;
    unsigned char native[sizeof(Extended)] = {};
    // Copies and compares ten bytes only, as the remaining bytes of a long double object are
    // padding whose content the language leaves open.
    std::memcpy(native, &value, 10);
    EXPECT_EQ(std::memcmp(native, expected, 10), 0);
#endif
}

// Operands for the sweep, most of them where the rules change: the ends of
// the exponent range, subnormals and pseudo-denormals, significands of few
// bits (exact products and ties) or next to a power of two (carries), NaN
// payloads, the refused encodings; and pairs that cancel or whose product
// lands near an end of the range.
class EdgeOperands {
public:
    // The fixed seed makes a run of the same build repeatable. All draws come from this one
    // generator, so adding, removing or moving a draw changes every operand after it, and an old
    // failure may no longer come up at the same iteration.
    explicit EdgeOperands(std::uint64_t seed) : rng_(seed) {}

    // Gives 0 to n - 1; n must not be 0, as the remainder would be undefined. The result is
    // unsigned 64-bit, so expressions such as Below(5) - 2 wrap below zero and come out right only
    // because they are then added modulo 2^64 or cut to fewer bits.
    std::uint64_t Below(std::uint64_t n) { return rng_() % n; }

    // Every branch returns a value with bit 63 set, the integer bit of a normal number. Value
    // relies on this: it shifts the result right when it wants that bit clear, and knows that
    // something nonzero is left.
    std::uint64_t Significand() {
        const std::uint64_t top = std::uint64_t{1} << 63;
        switch (Below(6)) {
            case 0:
                return top | rng_();
            case 1:
                // A shift by 60, for instance, leaves at most the top four bits set. The product
                // of two such significands has at most eight bits and is exact, while shorter
                // shifts give products that end on or near a rounding boundary.
                return top | (rng_() << Below(64));  // few bits: exact, or a tie
            case 2:
                // Gives 0xfffffffffffffffc to 0xffffffffffffffff, where rounding up by one carries
                // out of the significand and raises the exponent.
                return ~std::uint64_t{0} - Below(4);  // next to a carry
            case 3:
                return top + Below(4);  // just above a power of two
            case 4:
                // Shifting right leaves random bits only at the low end. A shift by 60 with 0x400
                // flipped gives 0x8000000000000400 plus 0 to 15, which is exactly on the half-way
                // point of a conversion to double or just above it.
                return top |
                       ((rng_() >> Below(64)) ^ (Below(2) ? 0 : 0x400));  // near a double's tie
            default:
                // Clears a random number of low bits, from none when Below gives 0, where the mask
                // is all ones, up to all 63 below the integer bit.
                return top | (rng_() & ~((std::uint64_t{1} << Below(64)) - 1));
        }
    }

    // Results stay within 1 to 0x7ffe in every branch, so this never gives the field of a zero or
    // subnormal nor that of an infinity or NaN; Value sets those fields itself.
    unsigned Exponent() {
        switch (Below(8)) {
            case 0:
                // The lowest 70 exponents, where differences and products fall into the subnormal
                // range or below it.
                return 1 + static_cast<unsigned>(Below(70));
            case 1:
                // The highest 70 exponents, where sums and products overflow.
                return 0x7ffe - static_cast<unsigned>(Below(70));
            case 2:
                return 0x3fff + 1024 -
                       static_cast<unsigned>(Below(120));  // double's top and bottom
            case 3:
                // Runs from 0x3c01, which is 2^-1022 and the smallest normal double, down to
                // 2^-1081. That spans the subnormal doubles and goes past 2^-1075, at and below
                // which a power of two becomes zero.
                return 0x3fff - 1022 - static_cast<unsigned>(Below(60));
            case 4:
                // Exponents from 2^-70 to 2^69, near enough to one another that two operands often
                // overlap within 64 bits or miss each other by only a few.
                return 0x3fff - 70 + static_cast<unsigned>(Below(140));
            default:
                // Any normal exponent: Below(0x7ffe) ends at 0x7ffd, so the largest result is
                // 0x7ffe.
                return 1 + static_cast<unsigned>(Below(0x7ffe));
        }
    }

    // Seven of the 24 branches give the special encodings and the other 17 a normal number. No
    // branch sets bit 15 of the exponent word, so the sign drawn at the start can simply be merged
    // in at the end, and each kind comes in both signs.
    PortableExtended Value() {
        const std::uint16_t sign = Below(2) ? 0x8000 : 0;
        PortableExtended x;
        switch (Below(24)) {
            case 0:
                x = {0, 0};
                break;
            case 1:
                // A shift of 1 to 63 clears the integer bit but leaves at least one bit set, so
                // this is a nonzero subnormal and does not double as the zero case.
                x = {Significand() >> (1 + Below(63)), 0};
                break;  // subnormal
            case 2:
                // Exponent 0 together with the integer bit set: the value is the same as with
                // exponent 1, and the arithmetic has to bring it to that normal form.
                x = {Significand(), 0};
                break;  // pseudo-denormal
            case 3:
                x = {std::uint64_t{1} << 63, 0x7fff};
                break;  // infinity
            case 4:
                // Bit 62 is the quiet bit. The low bits come from Significand and Below(3), so
                // payloads may differ widely or only at the bottom, which tests the rule that the
                // larger significand wins.
                x = {Significand() | (std::uint64_t{1} << 62) | Below(3), 0x7fff};
                break;  // NaN
            case 5:
                // The shift by at least 2 keeps bit 62 clear, which makes the NaN signalling. The
                // final 1 keeps the payload from being zero, which would turn the encoding into
                // infinity.
                x = {(std::uint64_t{1} << 63) | (rng_() >> (2 + Below(62))) | 1, 0x7fff};
                break;  // signalling
            case 6:     // refused
                // A nonzero exponent field with the integer bit clear: an unnormal, or a
                // pseudo-NaN when the field is 0x7fff. The shift leaves the significand nonzero,
                // so the pseudo-infinity is not drawn here and rests on its table rows.
                x = {Significand() >> (1 + Below(63)),
                     static_cast<std::uint16_t>(Below(2) ? 0x7fff : Exponent())};
                break;
            default:
                x = {Significand(), static_cast<std::uint16_t>(Exponent())};
                break;
        }
        x.signExponent |= sign;
        return x;
    }

    // b near a (cancellation, equal NaN payloads), or making a * b land next
    // to 1, the bottom or the top of the range.
    PortableExtended Partner(PortableExtended a) {
        // The exponent field without the sign. The branches below choose b's field from it, using
        // the fact that the product's biased exponent is ea + eb - 0x3fff, or one more when the
        // significands multiply to 2 or above.
        const unsigned ea = a.signExponent & 0x7fff;
        PortableExtended b = Value();
        switch (Below(6)) {
            case 0:
                // Moves the significand by -2 to 2 and the exponent by -1 to 1. Both wrap: from +0
                // the lowest steps give {0xfffffffffffffffe, 0xffff}, a negative NaN. That is as
                // good an operand as any other, since the operations must give a defined result
                // for every encoding.
                b = {a.significand + Below(5) - 2,
                     static_cast<std::uint16_t>(a.signExponent + Below(3) - 1)};
                break;
            case 1:
                // Solves ea + eb - 0x3fff = 0x3fff, give or take 2, so that the product lies near
                // 1 in size. The sign and the significand stay those drawn by Value.
                b.signExponent = static_cast<std::uint16_t>(
                    (b.signExponent & 0x8000) | ((2 * 0x3fff - ea + Below(5) - 2) & 0x7fff));
                break;
            case 2:
                // Puts the product's biased exponent between -66 and 63. Normal numbers start at 1
                // and half the smallest subnormal is at -63, so this covers normal and subnormal
                // results and those that vanish. When ea is far above 0x3fff no field of b can
                // reach that low; the mask then leaves some other exponent.
                b.signExponent = static_cast<std::uint16_t>(
                    (b.signExponent & 0x8000) | ((0x3fff - ea + Below(130) - 66) & 0x7fff));
                break;
            case 3:
                // Puts the product's biased exponent at 0x7ffc to 0x7ffe, where significands that
                // multiply to 2 or more, or a rounding carry, decide between a finite result and
                // infinity. With ea = 0x5000 the field is 0x6ffd or up to 2 less, and 0x5000 +
                // 0x6ffd - 0x3fff = 0x7ffe. A small ea wraps in the mask instead.
                b.signExponent = static_cast<std::uint16_t>(
                    (b.signExponent & 0x8000) | ((0x7ffe + 0x3fff - ea - Below(3)) & 0x7fff));
                break;
            default:
                break;
        }
        // In the near-copy branch b mostly has a's sign, so without this flip the addition would
        // seldom cancel. Flipping half the time gives both the addition and the subtraction their
        // share.
        if (Below(2)) b.signExponent ^= 0x8000;
        return b;
    }

    double Double() {
        std::uint64_t bits = rng_();
        switch (Below(4)) {
            case 0:
                // Keeps the sign and the 52 fraction bits and clears the exponent field.
                bits &= 0x800fffffffffffff;
                break;  // subnormal or zero
            case 1:
                // Sets the whole exponent field. A random fraction is hardly ever zero, so
                // infinities come in practice from the clearing of low bits further down.
                bits |= 0x7ff0000000000000;
                break;  // infinity or NaN
            case 2:
                // Exponent field 1 or 0x7fe, the lowest and highest of the normal doubles, with a
                // random sign and fraction.
                bits = (bits & 0x800fffffffffffff) |
                       (Below(2) ? 0x0010000000000000 : 0x7fe0000000000000);
                break;
            default:
                break;
        }
        // One time in eight clears up to 52 low bits. With all 52 cleared the result is a power of
        // two, a zero or an infinity, depending on the exponent chosen above.
        if (Below(8) == 0) bits &= ~((std::uint64_t{1} << Below(53)) - 1);
        return std::bit_cast<double>(bits);
    }

private:
    // The only state of the class. Every helper advances it, so the order of the calls in a sweep
    // is part of what determines the operands.
    std::mt19937_64 rng_;
};

#if defined(__x86_64__)
// With one case in 16 a sweep of 2^21 operand sets still puts 131072 of them to MPFR.
constexpr int kMpfrEvery = 16;  // the x87 unit checks every case
#else
// Without an x87 unit MPFR is the only reference in the sweeps, so no case may be skipped.
constexpr int kMpfrEvery = 1;
#endif

// Collects the first few failures of a sweep, and counts them all.
class Mismatches {
public:
    // Counts every failure but keeps the text of the first ten, so that a fault which hits
    // millions of cases does not build an enormous message.
    void Add(const std::string& what) {
        if (++count_ <= 10) text_ += "\n" + what;
    }
    ::testing::AssertionResult None() const {
        // Returned as an AssertionResult rather than a bool so that EXPECT_TRUE prints the total
        // and the collected text by itself.
        if (count_ == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << count_ << " mismatches" << text_;
    }

private:
    // May exceed the number of messages held in text_, which stops growing after ten.
    int count_ = 0;
    std::string text_;
};

// Compares the portable result with each reference and records differences instead of asserting,
// so a sweep runs to its end and reports once. One operand set may add two entries, one for each
// reference.
void Check(Mismatches& mismatches, bool withMpfr, Operation op, PortableExtended a,
           PortableExtended b, PortableExtended c) {
    // Computed before the QTX::ExactArithmetic object exists, so the portable code is tested in
    // the ordinary floating-point state of the thread.
    const PortableExtended portable = Portable(op, a, b, c);
#if defined(__x86_64__)
    {
        // The block around it ends this object's life before MPFR is called below.
        const QTX::ExactArithmetic exact;
        const PortableExtended x87 = X87(op, a, b, c);
        if (portable != x87)
            mismatches.Add(Describe(op, a, b, c) + ": portable " + Bits(portable) + ", x87 " +
                           Bits(x87));
    }
#endif
    if (!withMpfr) return;
    // Compares with the portable result and not with the x87 one, so that the check means the same
    // on machines that have no such unit.
    if (const auto mpfr = Mpfr(op, a, b, c); mpfr && *mpfr != portable)
        mismatches.Add(Describe(op, a, b, c) + ": portable " + Bits(portable) + ", MPFR " +
                       Bits(*mpfr));
}

// Each of the 2^21 rounds runs all four operations on related operands, with a * b reused as the
// product of the multiply-add. The portable Multiply helps to choose the sum, but an error in it
// cannot hide itself, since the references work out every result afresh from the operands.
TEST(PortableArithmeticSweep, OperationsOnEdgeOperands) {
    EdgeOperands operands(20240917);
    Mismatches mismatches;
    constexpr int kPairs = 1 << 21;
    for (int i = 0; i < kPairs; ++i) {
        // Drawn in statements of their own because Partner needs the finished a, and so that the
        // two calls have a fixed order. All draws of a round come before any code that depends on
        // the processor.
        const PortableExtended a = operands.Value();
        const PortableExtended b = operands.Partner(a);
        // A sum that cancels the product, or meets it at the edges.
        PortableExtended sum = operands.Below(2)
                                   ? operands.Partner(QTX::Negate(QTX::Multiply(a, b)))
                                   : operands.Value();
        const bool withMpfr = i % kMpfrEvery == 0;
        Check(mismatches, withMpfr, Operation::kMultiply, a, b, {});
        Check(mismatches, withMpfr, Operation::kAdd, a, b, {});
        Check(mismatches, withMpfr, Operation::kSubtract, a, b, {});
        // The sum goes first as the addend; a and b move to the places of the factors.
        Check(mismatches, withMpfr, Operation::kMultiplyAdd, sum, a, b);
    }
    // One expectation for the whole sweep, since an assertion for each case would flood the output
    // when something basic breaks.
    EXPECT_TRUE(mismatches.None());
}

// Whether x is normal: exponent 1 ... 0x7ffe with the integer bit set.
bool IsNormal(PortableExtended x) {
    const unsigned e = x.signExponent & 0x7fffu;
    // The unsigned subtraction checks both ends at once: field 0 wraps to a huge number and fails,
    // 0x7ffe gives 0x7ffd and passes, and 0x7fff gives 0x7ffe and fails.
    return e - 1 < 0x7ffe && (x.significand >> 63) != 0;
}

// The scaled sums against MultiplyAdd (which the sweep above holds to the
// x87 unit) on the operands they take: normal, with a normal product, the
// sum put 1 ... 62 bits above the unit. Products near the sum, far below
// it (skipped, or handed back) and above it, of either sign.
TEST(PortableArithmeticSweep, ScaledSumsOnEdgeOperands) {
    EdgeOperands operands(20240919);
    Mismatches mismatches;
    // Counts the rounds that reached the comparison, for the check at the end that the test did
    // any work.
    int taken = 0;
    constexpr int kCases = 1 << 20;
    for (int i = 0; i < kCases; ++i) {
        const PortableExtended a = operands.Value();
        const PortableExtended b = operands.Partner(a);
        const PortableExtended product = QTX::Multiply(a, b);
        // The scaled functions are given unpacked operands and are tried here on normal numbers
        // only, so zeros, subnormals, infinities, NaNs and refused encodings are dropped, as are
        // products that leave the normal range.
        if (!IsNormal(a) || !IsNormal(b) || !IsNormal(product)) continue;
        // A sum near the product (cancelling it, or not), or anywhere.
        PortableExtended sum =
            operands.Below(2) ? operands.Partner(QTX::Negate(product)) : operands.Value();
        if (!IsNormal(sum)) continue;
        // Draws the offset from 1 to 62 and builds the base as the table test does. The smallest
        // sum exponent is 1, so the result is at least 1 + 16383 - 62 = 16322 and the unsigned
        // subtraction cannot wrap.
        const std::uint64_t base = (sum.signExponent & 0x7fffu) + 16383 - (1 + operands.Below(62));
        // Keeps to the bases the scaled code declares it supports; sums close to either end of the
        // exponent range can fall outside them.
        if (base < QTX::kScaledBaseLowest || base > QTX::kScaledBaseHighest) continue;
        QTX::ScaledSum scaled;
        if (!QTX::ToScaled(scaled, sum, base)) continue;
        // A refusal is not a failure here, because handing a case back is allowed. Whether the
        // right cases are refused is left to the table of scaled sums.
        if (QTX::MultiplyAddScaled(scaled, QTX::Unpack(a), QTX::Unpack(b), base)) {
            ++taken;
            const PortableExtended got = QTX::FromScaled(scaled, base);
            // The ordinary route on the same operands, with its rounding of the product and then
            // of the sum, is the answer the scaled path has to reproduce.
            const PortableExtended expected = QTX::MultiplyAdd(sum, a, b);
            if (got != expected)
                mismatches.Add(Describe(Operation::kMultiplyAdd, sum, a, b) + " scaled at base " +
                               std::to_string(base) + ": " + Bits(got) + ", MultiplyAdd " +
                               Bits(expected));
        }
        QTX::ScaledSum alone;
        // Tests the product alone, without a sum, on the same base. FromScaled is evaluated only
        // if ScaledProduct accepted the operands, since otherwise alone holds nothing to compare.
        if (QTX::ScaledProduct(alone, QTX::Unpack(a), QTX::Unpack(b), base) &&
            QTX::FromScaled(alone, base) != product)
            mismatches.Add(Describe(Operation::kMultiply, a, b, {}) + " scaled: " +
                           Bits(QTX::FromScaled(alone, base)) + ", Multiply " + Bits(product));
    }
    EXPECT_TRUE(mismatches.None());
    // Skipped and refused rounds pass silently, so a scaled path that refused everything would
    // otherwise look correct. More than 65536 of the 2^20 rounds must have been taken.
    EXPECT_GT(taken, kCases / 16) << "too few cases for the scaled path";
}

// Runs both directions in each round on unrelated values: an Extended narrowed to double and a
// double widened to Extended. The narrowing covers ties and the ends of double's range, which the
// exponent choices in EdgeOperands aim at.
TEST(PortableArithmeticSweep, ConversionsOnEdgeValues) {
    EdgeOperands operands(20240918);
    Mismatches mismatches;
    constexpr int kValues = 1 << 20;
    for (int i = 0; i < kValues; ++i) {
        const bool withMpfr = i % kMpfrEvery == 0;
        const PortableExtended x = operands.Value();
        const double narrowed = QTX::ToDouble(x);
        // Drawn in every round, whether or not MPFR takes part, so that the sequence of operands
        // does not depend on how often MPFR is used.
        const double d = operands.Double();
        const PortableExtended widened = QTX::FromDouble(d);
#if defined(__x86_64__)
        {
            // Covers both x87 conversions and ends before MPFR is called; the portable results
            // were already computed above it.
            const QTX::ExactArithmetic exact;
            const double x87Narrowed = x87::ToDouble(x);
            // Compares bits, so a wrong sign on a zero or a changed NaN payload counts as a
            // mismatch.
            if (!SameBits(narrowed, x87Narrowed))
                mismatches.Add("ToDouble(" + Bits(x) + "): portable " + Bits(narrowed) + ", x87 " +
                               Bits(x87Narrowed));
            const PortableExtended x87Widened = x87::FromDouble(d);
            if (widened != x87Widened)
                mismatches.Add("FromDouble(" + Bits(d) + "): portable " + Bits(widened) + ", x87 " +
                               Bits(x87Widened));
        }
#endif
        // Leaves the round early, which is harmless because all its draws and the x87 checks are
        // already done.
        if (!withMpfr) continue;
        // As with the operations, an empty answer from MPFR passes over the comparison.
        if (const auto mpfr = mpfr_extended::ToDouble(x); mpfr && !SameBits(*mpfr, narrowed))
            mismatches.Add("ToDouble(" + Bits(x) + "): portable " + Bits(narrowed) + ", MPFR " +
                           Bits(*mpfr));
        if (const auto mpfr = mpfr_extended::FromDouble(d); mpfr && *mpfr != widened)
            mismatches.Add("FromDouble(" + Bits(d) + "): portable " + Bits(widened) + ", MPFR " +
                           Bits(*mpfr));
    }
    EXPECT_TRUE(mismatches.None());
}

}  // namespace
