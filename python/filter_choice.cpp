/*
 * Fetches the engine's low-pass and high-pass filters for a family and order, once both have
 * passed their checks, and keeps them as vectors.
 */
#include "filter_choice.h"

#include <algorithm>
#include <string>

#include "QTX_filter_families.h"
#include "preconditions.h"

namespace qtxpy {

namespace {

QTX::TFilterPair CheckedFilters(std::string_view family, int order) {
    const std::vector<std::string> families = QTX::FilterFamilies();
    Require(std::find(families.begin(), families.end(), family) != families.end(),
            "a filter family of the engine");
    // The order's range differs by family, so the name must have passed before the engine is asked
    // for it.
    const QTX::TFamilyOrders orders = QTX::FamilyOrders(family);
    Require(order >= orders.Min && order <= orders.Max, "an order of the family");
    return QTX::FamilyFilters(family, order);
}

}  // namespace

FilterChoice::FilterChoice(std::string_view family, int order) {
    QTX::TFilterPair pair = CheckedFilters(family, order);
    low = std::move(pair.LowPass);
    high = std::move(pair.HighPass);
}

}  // namespace qtxpy
