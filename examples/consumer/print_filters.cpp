// Prints the filters of one family and order, as QTX::FamilyFilters gives
// them, one tap a line: low pass, then high pass, each value's exact bits.
//   print_filters [family [order]]     (defaults: sym 8)
// The output is the same on every CPU the engine runs on.

#include <QTX_filter_families.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

// sign-and-exponent:significand in hex, the same whatever long double the
// CPU has (an Extended slot's first 10 bytes, little-endian).
void PrintBits(const Extended& value) {
    unsigned char bytes[sizeof(Extended)];
    std::memcpy(bytes, &value, sizeof bytes);
    std::uint64_t significand = 0;
    for (int i = 7; i >= 0; --i) significand = significand << 8 | bytes[i];
    const unsigned signExponent = bytes[9] << 8 | bytes[8];
    std::printf("%04x:%016llx", signExponent, static_cast<unsigned long long>(significand));
}

}  // namespace

int main(int argc, char** argv) {
    const char* family = argc > 1 ? argv[1] : "sym";
    const int order = argc > 2 ? std::atoi(argv[2]) : 8;
    try {
        const QTX::TFamilyOrders orders = QTX::FamilyOrders(family);
        const QTX::TFilterPair filters = QTX::FamilyFilters(family, order);
        std::printf("%s%d (orders %d ... %d): %zu taps\n", family, order, orders.Min, orders.Max,
                    filters.LowPass.size());
        for (std::size_t k = 0; k < filters.LowPass.size(); ++k) {
            std::printf("%3zu  ", k);
            PrintBits(filters.LowPass[k]);
            std::printf("  ");
            PrintBits(filters.HighPass[k]);
            std::printf("\n");
        }
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "print_filters: %s\n", e.what());
        return 2;
    }
    return 0;
}
