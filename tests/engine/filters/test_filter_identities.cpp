// The committed 80-bit filters of every family meet their conditions to the
// rounding of their own values, computed exactly enough with MPFR at 256
// bits (products and sums of Extended values lose nothing that matters
// there): sum sqrt(2), orthonormality under every even shift, the wavelet's
// vanishing moments and, for the Coiflets, the scaling function's about tap
// 2K.
//
// Each value is its exact coefficient times (1 + d), |d| <= u = 2^-64, so a
// linear condition sum w_k h_k can miss its target by at most u sum |w_k h_k|
// and a product sum h_k h_j by (2u + u^2) sum |h_k h_j|: those are the
// tolerances, nothing looser. Each test prints the largest residual it found
// for each family, as the ratio to that bound and in absolute or relative
// terms, so the figures can be quoted.

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "QTX_filter_families.h"
#include "wide_value.h"

namespace {

constexpr mpfr_prec_t kBits = 256;

class Number {
public:
    Number() {
        mpfr_init2(value_, kBits);
        mpfr_set_zero(value_, 1);
    }
    explicit Number(long double x) : Number() { mpfr_set_ld(value_, x, MPFR_RNDN); }
    ~Number() { mpfr_clear(value_); }
    Number(const Number&) = delete;
    Number& operator=(const Number&) = delete;
    mpfr_ptr get() { return value_; }
    mpfr_srcptr get() const { return value_; }
    double ToDouble() const { return mpfr_get_d(value_, MPFR_RNDN); }

private:
    mpfr_t value_;
};

// One condition's sum: the terms' sum and the sum of their magnitudes.
struct Sum {
    Number total, magnitudes;
    void Add(mpfr_srcptr term) {
        mpfr_add(total.get(), total.get(), term, MPFR_RNDN);
        Number a;
        mpfr_abs(a.get(), term, MPFR_RNDN);
        mpfr_add(magnitudes.get(), magnitudes.get(), a.get(), MPFR_RNDN);
    }
};

// The largest residual of one condition over one family's orders.
struct Worst {
    double ratio = 0;     // residual / bound
    double residual = 0;  // absolute, or relative to the sum of |terms|
    std::string ratioAt, residualAt;
};

// Compares one sum with its target and the bound units * u * sum|terms|
// (with 2^-100 of it to spare for MPFR's own roundings at 256 bits).
void Check(const Sum& sum, mpfr_srcptr target, double units, bool relative,
           const std::string& where, Worst& worst) {
    Number residual, bound;
    mpfr_sub(residual.get(), sum.total.get(), target, MPFR_RNDN);
    mpfr_abs(residual.get(), residual.get(), MPFR_RNDN);
    mpfr_mul_d(bound.get(), sum.magnitudes.get(), units * (1 + 0x1p-100), MPFR_RNDN);
    mpfr_mul_2si(bound.get(), bound.get(), -64, MPFR_RNDN);
    EXPECT_LE(mpfr_cmp(residual.get(), bound.get()), 0)
        << where << ": residual " << residual.ToDouble() << ", bound " << bound.ToDouble();
    const double ratio = mpfr_zero_p(bound.get()) ? 0 : residual.ToDouble() / bound.ToDouble();
    if (ratio >= worst.ratio) {
        worst.ratio = ratio;
        worst.ratioAt = where;
    }
    const double size =
        relative ? residual.ToDouble() / sum.magnitudes.ToDouble() : residual.ToDouble();
    if (size >= worst.residual) {
        worst.residual = size;
        worst.residualAt = where;
    }
}

struct Family {
    const char* name;
    int waveletMomentsPerOrder;  // N, or 2K
    bool scalingMoments;         // 2K-1 about tap 2K
};

constexpr Family kFamilies[] = {{"db", 1, false}, {"sym", 1, false}, {"coif", 2, true}};

std::vector<long double> Taps(const char* family, int order) {
    std::vector<long double> h;
    for (const Extended& v : QTX::FamilyFilters(family, order).LowPass) h.push_back(Wide(v));
    return h;
}

void Print(const char* condition, const char* family, const Worst& worst, const char* kind) {
    std::printf(
        "%-26s %-4s largest residual %.3e %s at %s; largest share of its bound %.3f at %s\n",
        condition, family, worst.residual, kind, worst.residualAt.c_str(), worst.ratio,
        worst.ratioAt.c_str());
}

TEST(FilterIdentities, SumIsSqrt2) {
    Number root2;
    mpfr_sqrt_ui(root2.get(), 2, MPFR_RNDN);
    for (const Family& f : kFamilies) {
        Worst worst;
        const QTX::TFamilyOrders orders = QTX::FamilyOrders(f.name);
        for (int order = orders.Min; order <= orders.Max; ++order) {
            Sum sum;
            for (const long double v : Taps(f.name, order)) sum.Add(Number(v).get());
            Check(sum, root2.get(), 1, false, f.name + std::to_string(order), worst);
        }
        Print("sum - sqrt(2)", f.name, worst, "absolute");
    }
}

TEST(FilterIdentities, OrthonormalUnderEvenShifts) {
    for (const Family& f : kFamilies) {
        Worst worst;
        const QTX::TFamilyOrders orders = QTX::FamilyOrders(f.name);
        for (int order = orders.Min; order <= orders.Max; ++order) {
            const std::vector<long double> h = Taps(f.name, order);
            const int taps = static_cast<int>(h.size());
            for (int m = 0; 2 * m < taps; ++m) {
                Sum sum;
                for (int k = 0; k + 2 * m < taps; ++k) {
                    Number product(h[k]);
                    mpfr_mul(product.get(), product.get(), Number(h[k + 2 * m]).get(), MPFR_RNDN);
                    sum.Add(product.get());
                }
                const Number target(m == 0 ? 1.0L : 0.0L);
                Check(sum, target.get(), 2 + 0x1p-64, false,
                      f.name + std::to_string(order) + " shift " + std::to_string(2 * m), worst);
            }
        }
        Print("orthonormality", f.name, worst, "absolute");
    }
}

// sum_k w(k) (k - centre)^p h_k, the powers exact at 256 bits (at most
// 67^33 < 2^201), w(k) = (-1)^k for the wavelet, 1 for the scaling function.
void AddMoment(const std::vector<long double>& h, int p, int centre, bool alternating, Sum& sum) {
    for (int k = 0; k < static_cast<int>(h.size()); ++k) {
        Number term(h[k]);
        Number power;
        mpfr_ui_pow_ui(power.get(), static_cast<unsigned long>(std::abs(k - centre)),
                       static_cast<unsigned long>(p), MPFR_RNDN);
        mpfr_mul(term.get(), term.get(), power.get(), MPFR_RNDN);
        const bool negative = ((k - centre) < 0 && p % 2 == 1) != (alternating && k % 2 == 1);
        if (negative) mpfr_neg(term.get(), term.get(), MPFR_RNDN);
        sum.Add(term.get());
    }
}

TEST(FilterIdentities, WaveletMomentsVanish) {
    const Number zero(0.0L);
    for (const Family& f : kFamilies) {
        Worst worst;
        const QTX::TFamilyOrders orders = QTX::FamilyOrders(f.name);
        for (int order = orders.Min; order <= orders.Max; ++order) {
            const std::vector<long double> h = Taps(f.name, order);
            const int centre = f.scalingMoments ? 2 * order : 0;
            for (int p = 0; p < f.waveletMomentsPerOrder * order; ++p) {
                Sum moment;
                AddMoment(h, p, centre, true, moment);
                Check(moment, zero.get(), 1, true,
                      f.name + std::to_string(order) + " p = " + std::to_string(p), worst);
            }
        }
        Print("wavelet moments", f.name, worst, "of sum |terms|");
    }
}

TEST(FilterIdentities, CoifletScalingMomentsVanishAboutTap2K) {
    const Number zero(0.0L);
    Worst worst;
    const QTX::TFamilyOrders orders = QTX::FamilyOrders("coif");
    for (int order = orders.Min; order <= orders.Max; ++order) {
        const std::vector<long double> h = Taps("coif", order);
        for (int p = 1; p < 2 * order; ++p) {
            Sum moment;
            AddMoment(h, p, 2 * order, false, moment);
            Check(moment, zero.get(), 1, true,
                  "coif" + std::to_string(order) + " p = " + std::to_string(p), worst);
        }
    }
    Print("scaling moments (about 2K)", "coif", worst, "of sum |terms|");
}

}  // namespace
