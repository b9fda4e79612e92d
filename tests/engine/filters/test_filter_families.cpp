// QTX::FamilyFilters: each family's orders, its filters as the tables hold
// them with TWavelet1D's alternating flip, and the errors for what it lacks.
// That the tables meet their conditions is test_filter_identities; that they
// are PyWavelets' filters, tests/python/test_family_tables.py.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "QTX_coiflets.h"
#include "QTX_daubechies.h"
#include "QTX_filter_families.h"
#include "QTX_symlets.h"
#include "QTX_wavelet.h"
#include "bit_assertions.h"
#include "hex.h"
#include "wide_value.h"

namespace {

struct FamilyCase {
    const char* name;
    int min;
    int max;
    int tapsPerOrder;
};

constexpr FamilyCase kFamilies[] = {
    {"db", 1, 30, 2},
    {"sym", 2, 30, 2},
    {"coif", 1, 17, 6},
};

TEST(FilterFamilies, NamesOrdersAndLengths) {
    const std::vector<std::string> names = QTX::FilterFamilies();
    ASSERT_EQ(names.size(), std::size(kFamilies));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const FamilyCase& f = kFamilies[i];
        EXPECT_EQ(names[i], f.name);
        const QTX::TFamilyOrders orders = QTX::FamilyOrders(f.name);
        EXPECT_EQ(orders.Min, f.min) << f.name;
        EXPECT_EQ(orders.Max, f.max) << f.name;
        for (int order = f.min; order <= f.max; ++order) {
            const QTX::TFilterPair pair = QTX::FamilyFilters(f.name, order);
            EXPECT_EQ(pair.LowPass.size(), static_cast<std::size_t>(f.tapsPerOrder * order))
                << f.name << order;
            EXPECT_EQ(pair.HighPass.size(), pair.LowPass.size()) << f.name << order;
        }
    }
}

// Each family's tables one after the other, without gaps or overlaps: the
// first value of each order follows the last of the one before.
TEST(FilterFamilies, TablesTileTheirArrays) {
    const Extended* next = QTX::SymletCoefficients;
    for (int order = QTX::kMinSymletOrder; order <= QTX::kMaxSymletOrder; ++order) {
        EXPECT_EQ(QTX::SymletTable(order).data(), next) << "sym" << order;
        next += QTX::SymletTable(order).size();
    }
    EXPECT_EQ(next, QTX::SymletCoefficients + QTX::kSymletValueCount);
    next = QTX::CoifletCoefficients;
    for (int order = QTX::kMinCoifletOrder; order <= QTX::kMaxCoifletOrder; ++order) {
        EXPECT_EQ(QTX::CoifletTable(order).data(), next) << "coif" << order;
        next += QTX::CoifletTable(order).size();
    }
    EXPECT_EQ(next, QTX::CoifletCoefficients + QTX::kCoifletValueCount);
}

// The Daubechies filters are the component's own, bit for bit, both of them.
TEST(FilterFamilies, DaubechiesFiltersAreTheComponents) {
    TWavelet1D wavelet;
    for (int order = QTX::kMinDaubechiesOrder; order <= QTX::kMaxDaubechiesOrder; ++order) {
        wavelet.SetOrder(order);
        const QTX::TFilterPair pair = QTX::FamilyFilters("db", order);
        EXPECT_TRUE(SameBits(wavelet.LowPass(), std::span<const Extended>(pair.LowPass)))
            << "db" << order;
        EXPECT_TRUE(SameBits(wavelet.HighPass(), std::span<const Extended>(pair.HighPass)))
            << "db" << order;
    }
}

// For every family: LowPass is the table, and HighPass[L-1-i] is LowPass[i]
// with its sign changed for even i, exactly.
TEST(FilterFamilies, HighPassIsTheAlternatingFlip) {
    for (const FamilyCase& f : kFamilies) {
        for (int order = f.min; order <= f.max; ++order) {
            const QTX::TFilterPair pair = QTX::FamilyFilters(f.name, order);
            const std::size_t taps = pair.LowPass.size();
            for (std::size_t i = 0; i < taps; ++i) {
                const long double low = Wide(pair.LowPass[i]);
                const long double high = Wide(pair.HighPass[taps - 1 - i]);
                EXPECT_EQ(high, i % 2 == 0 ? -low : low)
                    << f.name << order << " i = " << i << ": " << Hex(high) << " vs " << Hex(low);
            }
        }
    }
    const QTX::TFilterPair sym8 = QTX::FamilyFilters("sym", 8);
    EXPECT_TRUE(SameBits(QTX::SymletTable(8), std::span<const Extended>(sym8.LowPass)));
    const QTX::TFilterPair coif17 = QTX::FamilyFilters("coif", 17);
    EXPECT_TRUE(SameBits(QTX::CoifletTable(17), std::span<const Extended>(coif17.LowPass)));
}

// sym2 and sym3 have one group of zeros, so the least asymmetric choice is
// the minimum-phase one, in the same tap order: Daubechies' filters, found
// along the other generator's path, to the bit.
TEST(FilterFamilies, SmallestSymletsAreDaubechiesFilters) {
    for (int order : {2, 3}) {
        EXPECT_TRUE(SameBits(QTX::DaubechiesTable(order), QTX::SymletTable(order)))
            << "sym" << order;
    }
}

struct BadRequest {
    const char* family;
    int order;
    const char* message;
};

constexpr BadRequest kBadRequests[] = {
    {"sym", 1, "the order of 'sym' filters must lie in 2 ... 30, not 1"},
    {"sym", 31, "the order of 'sym' filters must lie in 2 ... 30, not 31"},
    {"coif", 0, "the order of 'coif' filters must lie in 1 ... 17, not 0"},
    {"coif", 18, "the order of 'coif' filters must lie in 1 ... 17, not 18"},
    {"db", 31, "the order of 'db' filters must lie in 1 ... 30, not 31"},
    {"db", -2147483647 - 1, "the order of 'db' filters must lie in 1 ... 30, not -2147483648"},
    {"haar", 1, "the filter family must be 'db', 'sym' or 'coif', not 'haar'"},
    {"Sym", 4, "the filter family must be 'db', 'sym' or 'coif', not 'Sym'"},
    {"sym8", 8, "the filter family must be 'db', 'sym' or 'coif', not 'sym8'"},
    {"", 1, "the filter family must be 'db', 'sym' or 'coif', not ''"},
};

TEST(FilterFamilies, BadFamilyOrOrderNamesTheRule) {
    for (const BadRequest& bad : kBadRequests) {
        try {
            QTX::FamilyFilters(bad.family, bad.order);
            ADD_FAILURE() << bad.family << " " << bad.order << " was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), bad.message);
        }
    }
    EXPECT_THROW(QTX::FamilyOrders("coiflet"), std::invalid_argument);
}

}  // namespace
