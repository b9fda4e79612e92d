/*
 * Translates between a WaveletFamily, the names a user types and the prefix the engine takes. Each
 * lookup walks kWaveletFamilies, so a row added there reaches the option, the wavelet names and
 * the listed ranges alike; orders and filters come from the engine by prefix.
 */
#include "wavelet_family.h"

#include <charconv>

const WaveletFamilyNames& NamesOf(WaveletFamily family) {
    for (const WaveletFamilyNames& names : kWaveletFamilies)
        if (names.family == family) return names;
    return kWaveletFamilies[0];  // every enumerator is in the table
}

std::optional<WaveletFamily> FamilyByOption(std::string_view text) {
    for (const WaveletFamilyNames& names : kWaveletFamilies)
        if (text == names.option) return names.family;
    return std::nullopt;
}

QTX::TFamilyOrders OrdersOf(WaveletFamily family) {
    return QTX::FamilyOrders(NamesOf(family).prefix);
}

QTX::TFilterPair FiltersOf(WaveletFamily family, int order) {
    return QTX::FamilyFilters(NamesOf(family).prefix, order);
}

std::optional<WaveletChoice> WaveletByName(std::string_view name) {
    if (name == "haar") return WaveletChoice{WaveletFamily::Daubechies, 1};
    for (const WaveletFamilyNames& names : kWaveletFamilies) {
        const std::string_view prefix = names.prefix;
        // A name shorter than the prefix is safe here: substr cuts the count to what is left, and
        // the comparison fails.
        if (name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view digits = name.substr(prefix.size());
        // PyWavelets knows sym8, not sym08 or sym+8.
        if (digits.empty() || digits[0] < '1' || digits[0] > '9') return std::nullopt;
        int order = 0;
        const char* const end = digits.data() + digits.size();
        // Parsing stops at the first character that is no digit: "sym8x" gives order 8 with stop
        // before end, and is refused below. A number too large for int sets error instead.
        const auto [stop, error] = std::from_chars(digits.data(), end, order);
        const QTX::TFamilyOrders orders = OrdersOf(names.family);
        if (error != std::errc() || stop != end || order < orders.Min || order > orders.Max)
            return std::nullopt;
        return WaveletChoice{names.family, order};
    }
    return std::nullopt;
}

std::vector<std::string> WaveletNameRanges() {
    std::vector<std::string> ranges{"haar"};
    for (const WaveletFamilyNames& names : kWaveletFamilies) {
        const QTX::TFamilyOrders orders = OrdersOf(names.family);
        ranges.push_back(names.prefix + std::to_string(orders.Min) + " to " + names.prefix +
                         std::to_string(orders.Max));
    }
    return ranges;
}
