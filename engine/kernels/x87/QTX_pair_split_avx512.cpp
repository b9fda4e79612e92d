// GCC 12's AVX-512 intrinsics start from an undefined vector that is
// initialised from itself, which its -Wmaybe-uninitialized reports at every
// use; nothing here reads one.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <immintrin.h>

#include <cstdint>

#include "QTX_pair_split.h"

// SplitTwo's integer split on eight values at a time, in functions compiled
// for AVX-512 (F and DQ) by their target attribute, as in
// QTX_pair_split_avx2.cpp. The masks of AVX-512 take the place of the
// compares and blends there, and its int64 conversion that of the shuffle.

namespace QTX {

namespace {

#define QTX_AVX512 __attribute__((target("avx512f,avx512dq")))

QTX_AVX512 inline __m512i Int64s(std::int64_t v) { return _mm512_set1_epi64(v); }

// The values in x (four slots) and y (four more) split as SplitTwo does:
// returns false, leaving `pairs` unset, if one of them is not a zero or a
// normal value in its range. pairs[0] gets the pairs of x's values, in
// their order, pairs[1] those of y's.
QTX_AVX512 inline bool SplitEight(__m512i x, __m512i y, __m512i pairs[2]) {
    using namespace pair_split_detail;
    // In each 128-bit part j: m = [m of x's value j, m of y's value j].
    const __m512i m = _mm512_unpacklo_epi64(x, y);
    const __m512i signExponent = _mm512_unpackhi_epi64(x, y);
    const __m512i exponent = _mm512_and_si512(signExponent, Int64s(kExtendedExponentMask));

    const __mmask8 normal = _mm512_cmplt_epi64_mask(m, _mm512_setzero_si512()) &
                            _mm512_cmple_epu64_mask(_mm512_sub_epi64(exponent, Int64s(kFastLowest)),
                                                    Int64s(kHighest - kFastLowest));
    const __m512i bits = _mm512_or_si512(exponent, m);
    const __mmask8 zero = _mm512_testn_epi64_mask(bits, bits);
    if (static_cast<__mmask8>(normal | zero) != 0xff) return false;

    const __m512i sign = _mm512_slli_epi64(_mm512_srli_epi64(signExponent, 15), 63);
    // The exponent in the double's exponent field, modulo 2^12, which is all
    // that adding a shift there needs: the sign and the top bits drop out.
    const __m512i exponentField = _mm512_slli_epi64(signExponent, kFractionBits);

    const __m512i dropped = _mm512_and_si512(m, Int64s((1 << kDroppedBits) - 1));
    const __m512i kept = _mm512_srli_epi64(m, kDroppedBits);
    const __m512i odd = _mm512_and_si512(kept, Int64s(1));
    const __m512i up = _mm512_srli_epi64(
        _mm512_add_epi64(_mm512_add_epi64(dropped, Int64s((1 << (kDroppedBits - 1)) - 1)), odd),
        kDroppedBits);
    const __m512i rounded = _mm512_add_epi64(kept, up);
    const __m512i hiExponent =
        _mm512_maskz_add_epi64(normal, exponentField, Int64s(AtExponentField(kHiExponentShift)));
    const __m512i hi = _mm512_or_si512(sign, _mm512_add_epi64(hiExponent, rounded));

    const __m512i rest = _mm512_sub_epi64(dropped, _mm512_slli_epi64(up, kDroppedBits));
    const __m512i restAsDouble = _mm512_castpd_si512(_mm512_cvtepi64_pd(rest));
    const __m512i scaled = _mm512_add_epi64(
        restAsDouble, _mm512_add_epi64(exponentField, Int64s(AtExponentField(kLoExponentShift))));
    const __m512i lo = _mm512_maskz_xor_epi64(_mm512_test_epi64_mask(rest, rest), scaled, sign);

    pairs[0] = _mm512_unpacklo_epi64(hi, lo);
    pairs[1] = _mm512_unpackhi_epi64(hi, lo);
    return true;
}

QTX_AVX512 inline __m512i LoadFour(const Extended* values) {
    return _mm512_loadu_si512(static_cast<const void*>(values));
}

QTX_AVX512 inline void StoreFour(ScratchSlot* cells, __m512i pairs) {
    _mm512_storeu_si512(static_cast<void*>(cells), pairs);
}

}  // namespace

QTX_AVX512 bool LoadPairsAvx512(const Extended* data, ScratchSlot* cells, int count) {
    bool exact = true;
    int i = 0;
    for (; i + 7 < count; i += 8) {
        __m512i pairs[2];
        if (SplitEight(LoadFour(&data[i]), LoadFour(&data[i + 4]), pairs)) {
            StoreFour(&cells[i], pairs[0]);
            StoreFour(&cells[i + 4], pairs[1]);
        } else {
            exact &= LoadPairsSse2(&data[i], &cells[i], 8);
        }
    }
    exact &= LoadPairsSse2(&data[i], &cells[i], count - i);
    return exact;
}

QTX_AVX512 bool LoadInterleavedPairsAvx512(const Extended* evens, const Extended* odds,
                                           ScratchSlot* cells, int count) {
    // Slots 2t ... 2t+7 from the pairs of evens t ... t+3 (E) and odds (O),
    // by 64-bit halves: E0 O0 E1 O1, then E2 O2 E3 O3.
    const __m512i firstFour = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11);
    const __m512i lastFour = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
    bool exact = true;
    int t = 0;
    for (; t + 3 < count; t += 4) {
        __m512i pairs[2];
        if (SplitEight(LoadFour(&evens[t]), LoadFour(&odds[t]), pairs)) {
            StoreFour(&cells[2 * t], _mm512_permutex2var_epi64(pairs[0], firstFour, pairs[1]));
            StoreFour(&cells[2 * t + 4], _mm512_permutex2var_epi64(pairs[0], lastFour, pairs[1]));
        } else {
            exact &= LoadInterleavedPairsSse2(&evens[t], &odds[t], &cells[2 * t], 4);
        }
    }
    exact &= LoadInterleavedPairsSse2(&evens[t], &odds[t], &cells[2 * t], count - t);
    return exact;
}

QTX_AVX512 void SplitInPlaceAvx512(Extended* values, int count) {
    LoadPairsAvx512(values, reinterpret_cast<ScratchSlot*>(values), count);
}

#undef QTX_AVX512

}  // namespace QTX
