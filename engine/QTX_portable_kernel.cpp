#include "QTX_portable_kernel.h"

#include "QTX_portable_arithmetic.h"

namespace QTX {

void RunPortableBlocks(const void* samples, const Extended* filters, int steps, Extended* p,
                       Extended* q, std::ptrdiff_t pairOffset, std::ptrdiff_t advance, int blocks) {
    const auto* y = static_cast<const unsigned char*>(samples);
    const auto* f = reinterpret_cast<const unsigned char*>(filters);
    auto* low = reinterpret_cast<unsigned char*>(p);
    auto* high = reinterpret_cast<unsigned char*>(q);
    for (int block = 0; block < blocks; ++block) {
        PortableExtended s0, s1, s2, s3;
        for (int s = 0; s < steps; ++s) {
            const PortableExtended a = LoadExtended(f + (2 * s) * kExtendedSlotBytes);
            const PortableExtended b = LoadExtended(f + (2 * s + 1) * kExtendedSlotBytes);
            const PortableExtended y0 = LoadExtended(y + s * kExtendedSlotBytes);
            const PortableExtended y1 = LoadExtended(y + (s + 2) * kExtendedSlotBytes);
            s0 = MultiplyAdd(s0, a, y0);
            s2 = MultiplyAdd(s2, b, y0);
            s1 = MultiplyAdd(s1, a, y1);
            s3 = MultiplyAdd(s3, b, y1);
        }
        StoreExtended(low, s0);
        StoreExtended(low + pairOffset, s1);
        StoreExtended(high, s2);
        StoreExtended(high + pairOffset, s3);
        y += 4 * kExtendedSlotBytes;
        low += advance;
        high += advance;
    }
}

}  // namespace QTX
