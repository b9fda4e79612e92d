/*
 * Drives a number label through its setters and checks its text, its pixels, its repaints and what
 * it tells a screen reader. A value is formatted into DisplayedText, which gives way to the
 * overflow indicator when the number is too wide or NaN, and to nothing when the label is empty.
 * Pixel tests grab the widget without showing it, while the repaint test has to show it. Counter
 * and spy are attached after the setup, so that its changes do not count.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <cmath>
#include <functional>
#include <limits>

#include "accessibility_event_spy.h"
#include "colors.h"
#include "numlabel.h"
#include "widget_probe.h"

using namespace controls;

namespace {

// The viewer's labels: 49 x 22, field of 40 pixels one pixel from the left.
void SetUpViewerLabel(TNumLabel& label) {
    label.resize(49, 22);
    label.SetDisplayType(dtInt);
    label.SetLeftSpace(1);
    // This width decides the text as well as the layout: a number has 40 - 6 = 34 pixels before
    // the overflow indicator replaces it.
    label.SetLabelWidth(40);
    label.SetAlignment(taCenter);
    label.SetFrameStyle(fsLowered);
    label.SetColorScheme(csBWG);
    label.SetOverflowIndicator(QStringLiteral("*********"));
}

// RGB32 makes each pixel an opaque colour that can be compared directly with a constant such as
// kBtnFace.
QImage Render(TNumLabel& label) {
    return label.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Mean column of the dark pixels in `area`.
double DarkCentre(const QImage& image, const QRect& area) {
    double sum = 0;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (IsDark(image.pixel(x, y))) {
                sum += x;
                ++count;
            }
    // Without dark pixels the result is -1, which avoids dividing by zero and lies too far left to
    // pass for centred text.
    return count ? sum / count : -1;
}

}  // namespace

TEST(NumLabel, ShowsRoundedIntegersOrTheOverflowIndicator) {
    TNumLabel label;
    SetUpViewerLabel(label);
    // Halves round away from zero: 2.5 gives 3 and -12.5 gives -13, where rounding to even would
    // give 2 and -12. A value that rounds to zero loses its sign, so -0.4 gives 0.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1, "1"},
        {30, "30"},
        {1024, "1024"},
        {-0.4, "0"},
        {2.5, "3"},
        {-12.5, "-13"},
        {123456789, "*********"},  // wider than the field less 6 pixels
        {std::numeric_limits<double>::quiet_NaN(), "*********"},
    };
    for (const auto& c : cases) {
        label.SetValue(c.value);
        EXPECT_EQ(label.DisplayedText().toStdString(), c.text) << "value " << c.value;
    }
    // Empty takes precedence over the overflow indicator, which the NaN of the last case has left
    // as the text.
    label.SetEmpty(true);
    EXPECT_TRUE(label.DisplayedText().isEmpty());
}

TEST(NumLabel, PaintsCentredDarkTextInASunkenButtonFaceField) {
    TNumLabel label;
    SetUpViewerLabel(label);
    label.SetValue(2);
    const QImage image = Render(label);
    const QRect field = label.FieldRect();
    // The fixed points below rely on this: the field covers columns 1 to 40, so columns 0 and 45
    // lie outside it and (3, 3) just within its frame.
    ASSERT_EQ(field, QRect(1, 0, 40, 22));

    const QRect inside = field.adjusted(2, 2, -2, -2);  // within the frame
    EXPECT_GT(CountPixels(image, inside, IsDark), 5);
    // Centred: the digit's ink sits around the field's middle column.
    EXPECT_NEAR(DarkCentre(image, inside), field.left() + field.width() / 2.0, 3.0);

    // A sunken box: every side stands out from the button face around it,
    // and the shadow deepens inwards on the top and left while the light
    // brightens inwards on the bottom and right.
    const int face = qGray(kBtnFace);
    // Each pair is taken near the middle of its side, clear of the corners where shadow and light
    // meet, the inner point one pixel further in.
    const struct {
        const char* side;
        QPoint outer, inner;
        bool shadow;
    } sides[] = {
        {"top", {20, field.top()}, {20, field.top() + 1}, true},
        {"left", {field.left(), 11}, {field.left() + 1, 11}, true},
        {"bottom", {20, field.bottom()}, {20, field.bottom() - 1}, false},
        {"right", {field.right(), 11}, {field.right() - 1, 11}, false},
    };
    for (const auto& s : sides) {
        SCOPED_TRACE(s.side);
        const int outer = qGray(image.pixel(s.outer)), inner = qGray(image.pixel(s.inner));
        EXPECT_GE(std::abs(outer - face), 48) << "outer line lost on the button face";
        if (s.shadow) {
            EXPECT_LT(inner, outer);
            EXPECT_LT(outer, face);
        } else {
            EXPECT_GT(inner, outer);
            EXPECT_GT(inner, face);
        }
    }

    // The whole control is painted: button face outside the field and in it.
    EXPECT_EQ(image.pixel(0, 11), kBtnFace);
    EXPECT_EQ(image.pixel(45, 11), kBtnFace);
    EXPECT_EQ(image.pixel(3, 3), kBtnFace);
}

TEST(NumLabel, DrawsTheOverflowIndicatorInsteadOfATooWideValue) {
    TNumLabel label;
    SetUpViewerLabel(label);
    label.SetOverflowIndicator(QStringLiteral("-"));  // easy to tell from digits
    label.SetValue(987654321);
    ASSERT_EQ(label.DisplayedText(), QStringLiteral("-"));
    const QImage overflow = Render(label);

    label.SetValue(-1);  // same text shape as the indicator, minus the digit
    const QRect inside = label.FieldRect().adjusted(2, 2, -2, -2);
    const int dashInk = CountPixels(overflow, inside, IsDark);
    // Both texts hold a dash, so -1 has more ink by its one digit. Digits of 987654321 drawn along
    // with the indicator would push its ink past that.
    const int minusOneInk = CountPixels(Render(label), inside, IsDark);
    EXPECT_GT(dashInk, 0);
    EXPECT_LT(dashInk, minusOneInk) << "the value's digits must not be drawn";
}

TEST(NumLabel, RepaintsOnlyWhenTheValueChanges) {
    TNumLabel label;
    SetUpViewerLabel(label);
    label.SetValue(2);
    PaintCounter paints(&label);
    ASSERT_TRUE(ShowAndWait(label));
    ASSERT_GT(paints.Count(), 0) << "the counter must see the first paint";

    paints.Reset();
    label.SetValue(2);
    // Qt only queues the repaint that update() asks for, so events must be delivered before
    // counting, or a needless repaint would go unseen.
    DeliverPendingEvents();
    EXPECT_EQ(paints.Count(), 0) << "the value already shown";

    label.SetValue(3);
    DeliverPendingEvents();
    EXPECT_EQ(paints.Count(), 1);
    EXPECT_EQ(label.Value(), 3);
}

TEST(NumLabel, SettingsAreReachableByNameForDesignerForms) {
    TNumLabel label;
    // For a name the class does not declare, setProperty stores a dynamic property and returns
    // false, so the result must be checked each time.
    ASSERT_TRUE(label.setProperty("Value", 1024.0));
    ASSERT_TRUE(label.setProperty("LabelWidth", 40));
    ASSERT_TRUE(label.setProperty("Precision", 2));
    ASSERT_TRUE(label.setProperty("Alignment", QStringLiteral("taCenter")));
    ASSERT_TRUE(label.setProperty("FrameStyle", QStringLiteral("fsLowered")));
    ASSERT_TRUE(label.setProperty("ColorScheme", QStringLiteral("csBWG")));
    ASSERT_TRUE(label.setProperty("ColorLabBakG", QColor::fromRgb(kBtnFace)));
    EXPECT_EQ(label.Value(), 1024.0);
    EXPECT_EQ(label.Precision(), 2);
    // Precision 2 adds no decimals here, as the default display type shows a whole number.
    EXPECT_EQ(label.DisplayedText(), QStringLiteral("1024"));
}

// A screen reader hears the label by its text: every setting that changes
// the text tells it once, and nothing else tells it anything. The steps run
// in order on one label.
TEST(NumLabel, AnnouncesEveryChangeOfItsTextOnce) {
    TNumLabel label;
    SetUpViewerLabel(label);
    label.SetValue(2);
    AccessibilityEventSpy spy(&label);
    // Each step starts from the state the last one left. Both 2.5 and 2.6 show as 3, so the second
    // is silent, yet the fixed-point step shows the stored 2.6 as 2.60. A field of 8 pixels leaves
    // 8 - 6 = 2 for the number, too few for +2,6.
    const struct {
        const char* what;
        std::function<void()> set;
        const char* text;
        int announcements;
    } steps[] = {
        {"value", [&] { label.SetValue(2.5); }, "3", 1},
        {"value, same text", [&] { label.SetValue(2.6); }, "3", 0},
        {"same value", [&] { label.SetValue(2.6); }, "3", 0},
        {"display type", [&] { label.SetDisplayType(dtFixP); }, "2.60", 1},
        {"precision", [&] { label.SetPrecision(1); }, "2.6", 1},
        {"same precision", [&] { label.SetPrecision(1); }, "2.6", 0},
        {"comma", [&] { label.SetComma(true); }, "2,6", 1},
        {"plus sign", [&] { label.SetForcePlusSign(true); }, "+2,6", 1},
        {"narrow field", [&] { label.SetLabelWidth(8); }, "*********", 1},
        {"overflow indicator", [&] { label.SetOverflowIndicator(QStringLiteral("#")); }, "#", 1},
        {"wide field", [&] { label.SetLabelWidth(40); }, "+2,6", 1},
        {"empty", [&] { label.SetEmpty(true); }, "", 1},
        {"not empty", [&] { label.SetEmpty(false); }, "+2,6", 1},
        {"overflow indicator, unused", [&] { label.SetOverflowIndicator(QStringLiteral("?")); },
         "+2,6", 0},
        {"left space", [&] { label.SetLeftSpace(4); }, "+2,6", 0},
        {"alignment", [&] { label.SetAlignment(taLeftJustify); }, "+2,6", 0},
        {"frame", [&] { label.SetFrameStyle(fsRaised); }, "+2,6", 0},
        {"colour scheme", [&] { label.SetColorScheme(csSystem); }, "+2,6", 0},
        {"colours",
         [&] {
             label.SetColorLabBakG(Qt::white);
             label.SetColorLabText(Qt::blue);
             label.SetColorOutBakG(Qt::gray);
             label.SetColorOutText(Qt::red);
         },
         "+2,6", 0},
        {"transparent", [&] { label.SetTransparent(true); }, "+2,6", 0},
        {"side texts",
         [&] {
             label.SetLeftText(QStringLiteral("x ="));
             label.SetRightText(QStringLiteral("s"));
         },
         "+2,6", 0},
    };
    for (const auto& step : steps) {
        step.set();
        EXPECT_EQ(label.DisplayedText().toStdString(), step.text) << step.what;
        // The expected list holds one NameChanged per announcement and is empty for 0, so a
        // repeated event fails the step just as a lacking one does.
        EXPECT_EQ(spy.Take(),
                  std::vector<QAccessible::Event>(step.announcements, QAccessible::NameChanged))
            << step.what;
    }
}
