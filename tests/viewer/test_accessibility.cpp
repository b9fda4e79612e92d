// What a screen reader learns of the window: each control's role, name and
// value, read through the interfaces Qt hands to assistive technology.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>

#include "viewer_test_support.h"

namespace {

QString Text(QWidget* widget, QAccessible::Text kind) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(kind) : QStringLiteral("<no interface>");
}

QAccessible::Role Role(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->role() : QAccessible::NoRole;
}

}  // namespace

TEST(ViewerAccessibility, EveryControlHasARoleANameAndItsValue) {
    const std::unique_ptr<TForm1> form = MakeForm();
    ShowWith(*form, 4, 7);
    struct Case {
        QWidget* widget;
        QAccessible::Role role;
        const char* name;
        const char* value;  // nullptr: not checked
    };
    const Case cases[] = {
        {form->SBarOrder, QAccessible::ScrollBar, "Order of Daubechies Wavelet", "4"},
        {form->SBarCoeff, QAccessible::ScrollBar, "Coefficient", "7"},
        {form->NLabOrder, QAccessible::StaticText, "4", "4"},
        {form->NLabCoeff, QAccessible::StaticText, "7", "7"},
        {form->BButExit, QAccessible::Button, "Exit", nullptr},
        {form->RC1, QAccessible::Chart, "Daubechies wavelet, order 4, coefficient 7", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget->objectName().toStdString());
        EXPECT_EQ(Role(c.widget), c.role);
        EXPECT_EQ(Text(c.widget, QAccessible::Name).toStdString(), c.name);
        if (c.value) {
            EXPECT_EQ(Text(c.widget, QAccessible::Value).toStdString(), c.value);
        }
    }
    // The bars report their range and position as numbers, too.
    QAccessibleValueInterface* value =
        QAccessible::queryAccessibleInterface(form->SBarCoeff)->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 7);
    EXPECT_EQ(value->minimumValue().toInt(), 1);
    EXPECT_EQ(value->maximumValue().toInt(), 1024);
}

// The chart's description follows each update and names the fitted axis;
// the labels' text follows the positions.
TEST(ViewerAccessibility, DescriptionsFollowTheUpdate) {
    const std::unique_ptr<TForm1> form = MakeForm();
    ShowWith(*form, 1, 3);
    EXPECT_EQ(
        Text(form->RC1, QAccessible::Description).toStdString(),
        "The basis function of coefficient 3 for the Daubechies wavelet of order 1, 1024 samples; "
        "vertical axis from -0.04861 to 0.04861");
    ShowWith(*form, 30, 1024);
    EXPECT_EQ(Text(form->RC1, QAccessible::Name).toStdString(),
              "Daubechies wavelet, order 30, coefficient 1024");
    EXPECT_EQ(Text(form->NLabOrder, QAccessible::Name).toStdString(), "30");
    EXPECT_EQ(Text(form->NLabCoeff, QAccessible::Value).toStdString(), "1024");
}
