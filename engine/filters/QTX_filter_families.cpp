/*
 * Finds a wavelet filter pair by family name and order: one constant table gives each family's
 * order range and tap lookup, the low-pass taps are copied from there, and the high-pass taps are
 * derived from them.
 */
#include "QTX_filter_families.h"

#include <span>
#include <stdexcept>

#include "QTX_coiflets.h"
#include "QTX_daubechies.h"
#include "QTX_extended_arithmetic.h"
#include "QTX_symlets.h"

namespace QTX {

namespace {

struct Family {
    std::string_view name;
    TFamilyOrders orders;
    std::span<const Extended> (*table)(int);
};

// FilterFamilies returns the names in this order. A new row also needs its name in FindFamily's
// error text, which spells the names out by hand.
constexpr Family kFamilies[] = {
    {"db", {kMinDaubechiesOrder, kMaxDaubechiesOrder}, DaubechiesTable},
    {"sym", {kMinSymletOrder, kMaxSymletOrder}, SymletTable},
    {"coif", {kMinCoifletOrder, kMaxCoifletOrder}, CoifletTable},
};

// The match is exact, case included. The reference stays valid because the table has static
// storage.
const Family& FindFamily(std::string_view name) {
    for (const Family& family : kFamilies)
        if (family.name == name) return family;
    throw std::invalid_argument("the filter family must be 'db', 'sym' or 'coif', not '" +
                                std::string(name) + "'");
}

}  // namespace

std::vector<std::string> FilterFamilies() {
    std::vector<std::string> names;
    for (const Family& family : kFamilies) names.emplace_back(family.name);
    return names;
}

TFamilyOrders FamilyOrders(std::string_view family) { return FindFamily(family).orders; }

TFilterPair FamilyFilters(std::string_view family, int order) {
    const Family& f = FindFamily(family);
    // Both bounds are inclusive, and the check comes first so that the table function is called
    // only with orders in its row's range.
    if (order < f.orders.Min || order > f.orders.Max)
        throw std::invalid_argument("the order of '" + std::string(f.name) +
                                    "' filters must lie in " + std::to_string(f.orders.Min) +
                                    " ... " + std::to_string(f.orders.Max) + ", not " +
                                    std::to_string(order));
    const std::span<const Extended> table = f.table(order);
    // HighPass starts as a copy only to get its length; the loop overwrites every element.
    TFilterPair pair{{table.begin(), table.end()}, {table.begin(), table.end()}};
    // TWavelet1D's alternating flip (QTX_wavelet.cpp), exactly: the sign by
    // the sign bit, no long double formed.
    const int taps = static_cast<int>(table.size());
    // Four taps h0 h1 h2 h3 give h3 -h2 h1 -h0: i = 0 puts -h0 at index 3, i = 1 puts h1 at index
    // 2.
    for (int i = 0; i < taps; ++i) {
        if (i % 2 == 0)
            StoreNegated(pair.HighPass[taps - 1 - i], pair.LowPass[i]);
        else
            StoreValue(pair.HighPass[taps - 1 - i], LoadValue(pair.LowPass[i]));
    }
    return pair;
}

}  // namespace QTX
