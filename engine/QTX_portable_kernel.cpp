#include "QTX_portable_kernel.h"

#include "QTX_portable_arithmetic.h"

namespace QTX {

namespace {

// +0 + product: a zero product (canonical, so its significand is 0 only
// then) gives way to +0, any other product stays as it is. MultiplyAdd
// would take its slow path for the zero sum every chain starts from.
[[gnu::always_inline]] inline PortableExtended FirstSum(PortableExtended product) {
    if (product.significand == 0) product.signExponent = 0;
    return product;
}

// The low and the high sum over one run of samples. Two chains side by
// side: enough to overlap their additions, few enough to keep their values
// in registers.
[[gnu::always_inline]] inline void TwoSums(const unsigned char* f, const unsigned char* y, int steps,
                                           unsigned char* low, unsigned char* high) {
    PortableExtended sa, sb;
    if (steps > 0) {
        const PortableExtended v = LoadExtended(y);
        sa = FirstSum(Multiply(LoadExtended(f), v));
        sb = FirstSum(Multiply(LoadExtended(f + kExtendedSlotBytes), v));
    }
    for (int s = 1; s < steps; ++s) {
        const PortableExtended a = LoadExtended(f + (2 * s) * kExtendedSlotBytes);
        const PortableExtended b = LoadExtended(f + (2 * s + 1) * kExtendedSlotBytes);
        const PortableExtended v = LoadExtended(y + s * kExtendedSlotBytes);
        sa = MultiplyAdd(sa, a, v);
        sb = MultiplyAdd(sb, b, v);
    }
    StoreExtended(low, sa);
    StoreExtended(high, sb);
}

}  // namespace

void RunPortableBlocks(const void* samples, const Extended* filters, int steps, Extended* p,
                       Extended* q, std::ptrdiff_t pairOffset, std::ptrdiff_t advance, int blocks) {
    const auto* y = static_cast<const unsigned char*>(samples);
    const auto* f = reinterpret_cast<const unsigned char*>(filters);
    auto* low = reinterpret_cast<unsigned char*>(p);
    auto* high = reinterpret_cast<unsigned char*>(q);
    for (int block = 0; block < blocks; ++block) {
        TwoSums(f, y, steps, low, high);
        TwoSums(f, y + 2 * kExtendedSlotBytes, steps, low + pairOffset, high + pairOffset);
        y += 4 * kExtendedSlotBytes;
        low += advance;
        high += advance;
    }
}

}  // namespace QTX
