/*
 * Checks a filter pair's sizes and lays the pair out as the stream the kernel reads. Filling does
 * no checking: it indexes highPass by lowPass's size and writes one entry per tap, so the sizes
 * must match and the stream must have that much room.
 */
#include "QTX_step_kernel.h"

#include <stdexcept>
#include <string>

#include "QTX_extended_arithmetic.h"

namespace QTX {

void CheckFilterPair(std::span<const Extended> lowPass, std::span<const Extended> highPass,
                     const char* caller) {
    const std::size_t taps = lowPass.size();
    if (taps < 2 || taps > static_cast<std::size_t>(kMaxTaps) || taps % 2 != 0 ||
        highPass.size() != taps)
        throw std::invalid_argument(std::string(caller) + "filters of 2 ... " +
                                    std::to_string(kMaxTaps) +
                                    " taps, an even number, in matching pairs expected");
}

void FillFilterStream(std::span<const Extended> lowPass, std::span<const Extended> highPass,
                      bool inverse, FilterPair* stream) {
    const int taps = static_cast<int>(lowPass.size());
    const int order = taps / 2;
    for (int s = 0; s < taps; ++s) {
        if (!inverse) {
            StoreValue(stream[s].a, LoadValue(lowPass[s]));
            StoreValue(stream[s].b, LoadValue(highPass[s]));
        } else {
            // Tap k falls by 2 as the sample's j rises, so i descends: 4 taps give i = 1, 1, 0, 0,
            // starting with (lo[2], lo[3]), (hi[2], hi[3]).
            const int i = order - 1 - s / 2;
            const std::span<const Extended> band = s % 2 == 0 ? lowPass : highPass;
            StoreValue(stream[s].a, LoadValue(band[2 * i]));
            StoreValue(stream[s].b, LoadValue(band[2 * i + 1]));
        }
    }
}

}  // namespace QTX
