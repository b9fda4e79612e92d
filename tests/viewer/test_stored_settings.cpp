// Stored settings reach a component through its setters, and one that
// cannot be applied stops the loading with an error instead of vanishing.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "QTX_wavelet.h"
#include "stored_settings.h"

namespace {

std::unique_ptr<TWavelet1D> MakeDWT1() {
    auto w = std::make_unique<TWavelet1D>();
    w->setObjectName("DWT1");
    return w;
}

}  // namespace

// Every value differs from the constructor's (WaveletFamily has one member
// only), so a setting that went nowhere shows.
TEST(StoredSettings, ArriveThroughTheSettersInOrder) {
    auto w = MakeDWT1();
    w->SetElement(1, 5.0);
    const TStoredSetting settings[] = {
        {"WaveletFamily", QStringLiteral("wlfDaubechies")},
        {"Order", 7},
        {"Size", 64},
        {"SignalExtMode", QStringLiteral("wseSymmetric")},
    };
    ApplyStoredSettings(*w, settings);
    EXPECT_EQ(w->Order(), 7);
    EXPECT_EQ(w->LowPass().size(), 14u);  // the setter ran, not just the field
    EXPECT_EQ(w->Size(), 64);
    EXPECT_EQ(w->GetElement(1), 0.0);  // writing Size clears the buffer
    EXPECT_EQ(w->SignalExtMode(), wseSymmetric);
}

// Each table has one deliberately bad row; the rows before it are applied,
// the rows after it are not.
TEST(StoredSettings, ABadRowFailsLoudlyAndStopsTheLoading) {
    const struct {
        const char* name;
        TStoredSetting bad;
        const char* message;
    } cases[] = {
        {"misspelt property", {"Oder", 3}, "Stored setting DWT1.Oder = \"3\": no such property"},
        {"unknown member",
         {"SignalExtMode", QStringLiteral("wseWarp")},
         "Stored setting DWT1.SignalExtMode = \"wseWarp\": the property cannot take this value"},
        {"no number",
         {"Size", QStringLiteral("large")},
         "Stored setting DWT1.Size = \"large\": the property cannot take this value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = MakeDWT1();
        const TStoredSetting settings[] = {{"Order", 5}, c.bad, {"Size", 64}};
        try {
            ApplyStoredSettings(*w, settings);
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(w->Order(), 5);
        EXPECT_EQ(w->Size(), 256);
    }
}

TEST(StoredSettings, ASettersOwnErrorPassesThrough) {
    auto w = MakeDWT1();
    const TStoredSetting settings[] = {{"Order", 31}};
    EXPECT_THROW(ApplyStoredSettings(*w, settings), EQTXWaveletError);
}
