/*
 * Runs one table of settings and expected strings through a single loop to fix how a number turns
 * into label text. The sign is chosen after rounding: -0.001 at two decimals gives 0.00, and 0.3
 * as an integer with plus on gives a bare 0. Precision counts the digits after the decimal mark
 * and has no effect on integers, as the first row shows with precision 2.
 */
#include <gtest/gtest.h>

#include <limits>

#include "numformat.h"

using namespace controls;

TEST(FormatNumLabelValue, ShowsTheValueAsTheLabelsAreSetUp) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        TDisplayType type;
        int precision;
        // Changes only the decimal mark: 3.14159 at two decimals reads 3,14.
        bool comma;
        bool plus;
        const char* text;
    } cases[] = {
        {1, dtInt, 2, false, false, "1"},
        {1024, dtInt, 0, false, false, "1024"},
        {2.5, dtInt, 0, false, false, "3"},  // halves away from zero
        {-2.5, dtInt, 0, false, false, "-3"},
        {-0.5, dtInt, 0, false, false, "-1"},
        {-0.4, dtInt, 0, false, false, "0"},  // minus only when the shown number is negative
        {-0.0, dtInt, 0, false, false, "0"},
        {0.49999999999999994, dtInt, 0, false, false, "0"},  // floor(x + 0.5) would give 1
        {-7, dtInt, 0, false, true, "-7"},
        {7, dtInt, 0, false, true, "+7"},
        {0.3, dtInt, 0, false, true, "0"},  // zero gets no plus sign
        {3.14159, dtFixP, 2, false, false, "3.14"},
        {3.14159, dtFixP, 2, true, false, "3,14"},
        {-0.001, dtFixP, 2, false, false, "0.00"},
        {1.0 / 3, dtFixP, 40, false, false, "0.33333333333333331"},  // at most 17 decimals
        {0.26, dtFixP, 1, false, true, "+0.3"},
        {1234.5, dtExp, 2, false, false, "1.23e+03"},
        {-0.0001, dtExp, 0, false, false, "-1e-04"},
        // Nothing sensible to show: the label shows its overflow indicator.
        {std::numeric_limits<double>::quiet_NaN(), dtInt, 0, false, false, ""},
        {inf, dtFixP, 2, false, false, ""},
        {1e19, dtInt, 0, false, false, ""},
    };
    for (const auto& c : cases) {
        // EXPECT keeps the loop going, so one wrong row does not hide the rows after it.
        EXPECT_EQ(FormatNumLabelValue(c.value, c.type, c.precision, c.comma, c.plus).toStdString(),
                  c.text)
            << "value " << c.value << " type " << c.type << " precision " << c.precision;
    }
}
