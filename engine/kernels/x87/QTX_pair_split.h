#pragma once

// An Extended value x as the exact pair hi + lo of doubles: hi = x rounded
// to double, lo = x - hi. SplitOnX87 is the definition, one value at a time
// on the x87 unit. SplitTwo gives the same bytes for two values at once
// from their bits, in SSE2 integer code (the x86-64 baseline), and falls
// back to SplitOnX87 for what that code leaves out; the loops of
// QTX_pair_split_avx2.cpp and QTX_pair_split_avx512.cpp do the same four
// and eight at a time where the CPU has those units (the kernel asks once).
// Integer code gives the same bits on every CPU, whatever MXCSR or the x87
// control word say: its one conversion, of an integer of at most 11 bits
// to double, is exact.

#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#include <span>

#include "QTX_extended_layout.h"
#include "QTX_step_kernel.h"

namespace QTX {

// Whether hi + lo gives x back exactly: true for zeros and for normal
// values with exponents -1011 ... 1022. Then hi = x rounded to double is
// finite and normal, and lo = x - hi, at most 11 bits from 2^(e-63) up,
// fits a double without loss (below e = -959 as a subnormal). Read from the
// bits, which is cheaper than rebuilding and comparing.
inline bool FitsDoublePair(const Extended& x) {
    const ExtendedBits bits = ExtendedBitsAt(&x);
    const unsigned exponent = bits.signExponent & kExtendedExponentMask;
    constexpr unsigned kLowest = kExtendedExponentBias - 1011;
    constexpr unsigned kHighest = kExtendedExponentBias + 1022;
    const bool normal = (exponent - kLowest <= kHighest - kLowest) & (bits.significand >> 63 != 0);
    const bool zero = (exponent == 0) & (bits.significand == 0);
    return normal | zero;
}

// hi = x rounded to double, lo = x - hi, by the control word (to nearest
// under ExactArithmetic). For x = -0 that gives hi = -0, lo = +0, whose sum
// +0 no output can tell apart: every sum starts at +0, and +0 + (-0) is +0.
// Where x does not fit (FitsDoublePair), whatever the x87 stores.
inline void SplitOnX87(const Extended& x, DoublePair& out) {
    asm("fldt %[x]\n\t"
        "fstl %[hi]\n\t"
        "fsubl %[hi]\n\t"  // x - hi, exact
        "fstpl %[lo]\n\t"
        : [hi] "=&m"(out.hi), [lo] "=&m"(out.lo)
        : [x] "m"(x)
        : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
}

namespace pair_split_detail {

// The biased exponents the integer split takes (from the lowest with lo
// normal), the significand bits it drops, and the double's fraction bits.
inline constexpr std::int64_t kFastLowest = kExtendedExponentBias - 959;
inline constexpr std::int64_t kHighest = kExtendedExponentBias + 1022;
inline constexpr int kDroppedBits = 64 - 53;
inline constexpr int kFractionBits = 52;
// The double exponent field of hi, less the one that the integer bit of
// the 53-bit significand adds on.
inline constexpr std::int64_t kHiExponentShift = 1023 - kExtendedExponentBias - 1;
// lo's scale 2^(e-63), as a shift of the exponent field.
inline constexpr std::int64_t kLoExponentShift = -kExtendedExponentBias - 63;

// c << 52, the pattern that adds c to an exponent field.
constexpr std::int64_t AtExponentField(std::int64_t c) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(c) << kFractionBits);
}

inline __m128i Int64s(std::int64_t v) { return _mm_set1_epi64x(v); }

// 1 in each 64-bit lane whose top bit is set, else 0.
inline __m128i TopBit(__m128i v) { return _mm_srli_epi64(v, 63); }

}  // namespace pair_split_detail

// The split of the values at a and b into the slots at toA and toB, which
// may be the values' own (in place) or one slot twice (a == b). Returns
// FitsDoublePair(a) && FitsDoublePair(b); the bytes written are those of
// SplitOnX87 under ExactArithmetic in any case.
//
// With m the 64-bit significand and e the binary exponent, x = m 2^(e-63).
// hi keeps the top 53 bits of m, rounded to nearest even (a carry to 2^53
// moves hi into the next binade by itself, as the exponent field sits just
// above the fraction); lo = d 2^(e-63), d the rest, -1024 ... 1024, made a
// double by the exact int32 conversion and then scaled by adding e-63 to its
// exponent field. That holds for zeros and normal values with e from -959
// (where lo is still normal) to 1022; anything else in a pair goes to
// SplitOnX87.
inline bool SplitTwo(const Extended* a, const Extended* b, ScratchSlot* toA, ScratchSlot* toB) {
    using namespace pair_split_detail;
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    const __m128i m = _mm_unpacklo_epi64(va, vb);
    // The bytes after sign and exponent are never looked at.
    const __m128i signExponent = _mm_unpackhi_epi64(va, vb);
    const __m128i exponent = _mm_and_si128(signExponent, Int64s(kExtendedExponentMask));
    const __m128i sign = _mm_slli_epi64(_mm_srli_epi64(signExponent, 15), 63);

    // Lanes this code splits: 1 where e is in range and the integer bit
    // set, or where the value is a zero (exponent and significand 0).
    const __m128i fromLowest = _mm_sub_epi64(exponent, Int64s(kFastLowest));
    const __m128i outOfRange =
        TopBit(_mm_or_si128(fromLowest, _mm_sub_epi64(Int64s(kHighest - kFastLowest), fromLowest)));
    const __m128i normal = _mm_andnot_si128(outOfRange, TopBit(m));
    const __m128i bits = _mm_or_si128(exponent, m);
    const __m128i zero = TopBit(_mm_andnot_si128(bits, _mm_sub_epi64(bits, Int64s(1))));
    const __m128i handled = _mm_or_si128(normal, zero);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(handled, Int64s(1))) != 0xffff) {
        // Copies first: the slots may be the values themselves.
        Extended x[2];
        std::memcpy(static_cast<void*>(&x[0]), a, sizeof(Extended));
        std::memcpy(static_cast<void*>(&x[1]), b, sizeof(Extended));
        DoublePair pairs[2];
        SplitOnX87(x[0], pairs[0]);
        SplitOnX87(x[1], pairs[1]);
        std::memcpy(static_cast<void*>(toA), &pairs[0], sizeof(DoublePair));
        std::memcpy(static_cast<void*>(toB), &pairs[1], sizeof(DoublePair));
        const bool fitA = FitsDoublePair(x[0]);
        const bool fitB = FitsDoublePair(x[1]);
        return fitA && fitB;
    }

    // Round to nearest even: up where the dropped bits exceed half, or are
    // half and the kept ones odd.
    const __m128i dropped = _mm_and_si128(m, Int64s((1 << kDroppedBits) - 1));
    const __m128i kept = _mm_srli_epi64(m, kDroppedBits);
    const __m128i odd = _mm_and_si128(kept, Int64s(1));
    const __m128i up = _mm_srli_epi64(
        _mm_add_epi64(_mm_add_epi64(dropped, Int64s((1 << (kDroppedBits - 1)) - 1)), odd),
        kDroppedBits);
    const __m128i rounded = _mm_add_epi64(kept, up);
    // A zero lane's exponent term is masked off: its hi is the sign alone.
    const __m128i hiExponent = _mm_and_si128(
        _mm_slli_epi64(_mm_add_epi64(exponent, Int64s(kHiExponentShift)), kFractionBits),
        _mm_sub_epi64(_mm_setzero_si128(), normal));
    const __m128i hi = _mm_or_si128(sign, _mm_add_epi64(hiExponent, rounded));

    const __m128i rest = _mm_sub_epi64(dropped, _mm_slli_epi64(up, kDroppedBits));
    const __m128i rest32 = _mm_shuffle_epi32(rest, _MM_SHUFFLE(3, 1, 2, 0));
    const __m128i restIsZero32 = _mm_cmpeq_epi32(rest32, _mm_setzero_si128());
    const __m128i restIsZero = _mm_unpacklo_epi32(restIsZero32, restIsZero32);
    const __m128i restAsDouble = _mm_castpd_si128(_mm_cvtepi32_pd(rest32));
    const __m128i scaled = _mm_add_epi64(
        restAsDouble,
        _mm_slli_epi64(_mm_add_epi64(exponent, Int64s(kLoExponentShift)), kFractionBits));
    // x - hi is exact, so its zero is +0 whatever the sign of x.
    const __m128i lo = _mm_andnot_si128(restIsZero, _mm_xor_si128(scaled, sign));

    _mm_storeu_si128(reinterpret_cast<__m128i*>(toA), _mm_unpacklo_epi64(hi, lo));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(toB), _mm_unpackhi_epi64(hi, lo));
    return true;
}

// The kernel's three ways in (QTX_step_kernel.h), two values at a time: the
// values data[0 ... count-1] into cells[0 ... count-1]; evens[t] and
// odds[t] into cells 2t and 2t+1; and values[first ... last-1] in place,
// which the caller has checked all fit. An odd value left over is paired
// with itself.
inline bool LoadPairsSse2(const Extended* data, ScratchSlot* cells, int count) {
    bool exact = true;
    int i = 0;
    for (; i + 1 < count; i += 2)
        exact &= SplitTwo(&data[i], &data[i + 1], &cells[i], &cells[i + 1]);
    if (i < count) exact &= SplitTwo(&data[i], &data[i], &cells[i], &cells[i]);
    return exact;
}

inline bool LoadInterleavedPairsSse2(const Extended* evens, const Extended* odds,
                                     ScratchSlot* cells, int count) {
    bool exact = true;
    for (int t = 0; t < count; ++t)
        exact &= SplitTwo(&evens[t], &odds[t], &cells[2 * t], &cells[2 * t + 1]);
    return exact;
}

inline void SplitInPlaceSse2(Extended* values, int count) {
    LoadPairsSse2(values, reinterpret_cast<ScratchSlot*>(values), count);
}

// The same with AVX2, four values at a time, and with AVX-512 (F and DQ),
// eight at a time: the same bytes and answers, on CPUs that have them.
bool LoadPairsAvx2(const Extended* data, ScratchSlot* cells, int count);
bool LoadInterleavedPairsAvx2(const Extended* evens, const Extended* odds, ScratchSlot* cells,
                              int count);
void SplitInPlaceAvx2(Extended* values, int count);
bool LoadPairsAvx512(const Extended* data, ScratchSlot* cells, int count);
bool LoadInterleavedPairsAvx512(const Extended* evens, const Extended* odds, ScratchSlot* cells,
                                int count);
void SplitInPlaceAvx512(Extended* values, int count);

// One set of the loops above, by the units it needs.
struct PairSplitLoops {
    const char* units;
    bool (*loadPairs)(const Extended* data, ScratchSlot* cells, int count);
    bool (*loadInterleavedPairs)(const Extended* evens, const Extended* odds, ScratchSlot* cells,
                                 int count);
    void (*splitInPlace)(Extended* values, int count);
};

// Every set this CPU runs, the widest last (the kernel's), SSE2 first.
std::span<const PairSplitLoops> PairSplitLoopsOfThisCpu();

}  // namespace QTX
