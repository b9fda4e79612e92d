#include <immintrin.h>

#include <cstdint>

#include "QTX_pair_split.h"

// SplitTwo's integer split on four values at a time, in functions compiled
// for AVX2 by their target attribute, which the rest of the file leaves
// alone: the inline functions of the headers compiled here stay the SSE2
// ones that every other file sees.

namespace QTX {

namespace {

#define QTX_AVX2 __attribute__((target("avx2")))

QTX_AVX2 inline __m256i Int64s(std::int64_t v) { return _mm256_set1_epi64x(v); }

// The values in x (two slots) and y (two more) split as SplitTwo does:
// returns false, leaving `pairs` unset, if one of them is not a zero or a
// normal value in its range. With x = [v0 | v1] and y = [v2 | v3],
// pairs[0] = [v0's pair | v1's], pairs[1] = [v2's | v3's]: each 128-bit
// half keeps its own values.
QTX_AVX2 inline bool SplitFour(__m256i x, __m256i y, __m256i pairs[2]) {
    using namespace pair_split_detail;
    // In each half: m = [m0, m2 | m1, m3] and the same for the rest.
    const __m256i m = _mm256_unpacklo_epi64(x, y);
    const __m256i signExponent = _mm256_unpackhi_epi64(x, y);
    const __m256i exponent = _mm256_and_si256(signExponent, Int64s(kExtendedExponentMask));

    const __m256i outOfRange = _mm256_or_si256(_mm256_cmpgt_epi64(exponent, Int64s(kHighest)),
                                               _mm256_cmpgt_epi64(Int64s(kFastLowest), exponent));
    const __m256i integerBit = _mm256_cmpgt_epi64(_mm256_setzero_si256(), m);
    const __m256i normal = _mm256_andnot_si256(outOfRange, integerBit);
    const __m256i zero = _mm256_cmpeq_epi64(_mm256_or_si256(exponent, m), _mm256_setzero_si256());
    if (!_mm256_testc_si256(_mm256_or_si256(normal, zero), _mm256_set1_epi64x(-1))) return false;

    const __m256i sign = _mm256_slli_epi64(_mm256_srli_epi64(signExponent, 15), 63);
    // The exponent in the double's exponent field, modulo 2^12, which is all
    // that adding a shift there needs: the sign and the top bits drop out.
    const __m256i exponentField = _mm256_slli_epi64(signExponent, kFractionBits);

    const __m256i dropped = _mm256_and_si256(m, Int64s((1 << kDroppedBits) - 1));
    const __m256i kept = _mm256_srli_epi64(m, kDroppedBits);
    const __m256i odd = _mm256_and_si256(kept, Int64s(1));
    const __m256i up = _mm256_srli_epi64(
        _mm256_add_epi64(_mm256_add_epi64(dropped, Int64s((1 << (kDroppedBits - 1)) - 1)), odd),
        kDroppedBits);
    const __m256i rounded = _mm256_add_epi64(kept, up);
    const __m256i hiExponent = _mm256_and_si256(
        normal, _mm256_add_epi64(exponentField, Int64s(AtExponentField(kHiExponentShift))));
    const __m256i hi = _mm256_or_si256(sign, _mm256_add_epi64(hiExponent, rounded));

    const __m256i rest = _mm256_sub_epi64(dropped, _mm256_slli_epi64(up, kDroppedBits));
    const __m128i rest32 = _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(rest, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
    const __m256i restAsDouble = _mm256_castpd_si256(_mm256_cvtepi32_pd(rest32));
    const __m256i scaled = _mm256_add_epi64(
        restAsDouble, _mm256_add_epi64(exponentField, Int64s(AtExponentField(kLoExponentShift))));
    const __m256i restIsZero = _mm256_cmpeq_epi64(rest, _mm256_setzero_si256());
    const __m256i lo = _mm256_andnot_si256(restIsZero, _mm256_xor_si256(scaled, sign));

    pairs[0] = _mm256_unpacklo_epi64(hi, lo);
    pairs[1] = _mm256_unpackhi_epi64(hi, lo);
    return true;
}

QTX_AVX2 inline __m256i LoadTwo(const Extended* values) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values));
}

QTX_AVX2 inline void StoreTwo(ScratchSlot* cells, __m256i pairs) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells), pairs);
}

}  // namespace

QTX_AVX2 bool LoadPairsAvx2(const Extended* data, ScratchSlot* cells, int count) {
    bool exact = true;
    int i = 0;
    for (; i + 3 < count; i += 4) {
        __m256i pairs[2];
        if (SplitFour(LoadTwo(&data[i]), LoadTwo(&data[i + 2]), pairs)) {
            StoreTwo(&cells[i], pairs[0]);
            StoreTwo(&cells[i + 2], pairs[1]);
        } else {
            exact &= LoadPairsSse2(&data[i], &cells[i], 4);
        }
    }
    exact &= LoadPairsSse2(&data[i], &cells[i], count - i);
    return exact;
}

QTX_AVX2 bool LoadInterleavedPairsAvx2(const Extended* evens, const Extended* odds,
                                       ScratchSlot* cells, int count) {
    bool exact = true;
    int t = 0;
    for (; t + 1 < count; t += 2) {
        __m256i pairs[2];
        if (SplitFour(LoadTwo(&evens[t]), LoadTwo(&odds[t]), pairs)) {
            // pairs[0] holds evens t, t+1; pairs[1] odds t, t+1.
            StoreTwo(&cells[2 * t], _mm256_permute2x128_si256(pairs[0], pairs[1], 0x20));
            StoreTwo(&cells[2 * t + 2], _mm256_permute2x128_si256(pairs[0], pairs[1], 0x31));
        } else {
            exact &= LoadInterleavedPairsSse2(&evens[t], &odds[t], &cells[2 * t], 2);
        }
    }
    exact &= LoadInterleavedPairsSse2(&evens[t], &odds[t], &cells[2 * t], count - t);
    return exact;
}

QTX_AVX2 void SplitInPlaceAvx2(Extended* values, int count) {
    LoadPairsAvx2(values, reinterpret_cast<ScratchSlot*>(values), count);
}

#undef QTX_AVX2

}  // namespace QTX
