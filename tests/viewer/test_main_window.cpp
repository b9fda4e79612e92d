// The window as the program builds it: start-up state, keyboard and mouse
// rules of the scroll bars, focus order, the error box and Exit.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStyle>
#include <QtTest/QTest>

#include "scroll_bar_parts.h"
#include "viewer_test_support.h"
#include "wide_value.h"

namespace {

// gtest builds a new fixture object for each test, so no test sees positions or a widened range
// left by another. MakeForm also keeps the application from quitting when a test closes its last
// window.
class MainWindowTest : public ::testing::Test {
protected:
    std::unique_ptr<TForm1> form = MakeForm();

    // Keyboard focus exists only in an active window, so the tests that send keys or read
    // focusWidget() start here. It may be called again to reopen a window that Exit has closed.
    // The ASSERT macros return from the function they stand in, which must therefore return void.
    void ShowActive() {
        ASSERT_TRUE(ShowAndWait(*form));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
};

// In the bar's own coordinates and for its present value, so it has to be asked for again after
// the thumb has moved.
QRect ThumbRect(QScrollBar* bar) { return ScrollBarPart(bar, QStyle::SC_ScrollBarSlider); }

}  // namespace

// What the constructor adds to the stored description (mainfrm.ui, whose
// settings the other tests see at work): the fixed frame and position, the
// window font, the glyph's resource and DWT1's stored settings.
TEST_F(MainWindowTest, IsBuiltAsDesignedAndComputesNothingBeforeShow) {
    EXPECT_EQ(form->objectName(), "Form1");
    EXPECT_EQ(form->size(), QSize(618, 538));
    EXPECT_EQ(form->minimumSize(), QSize(618, 538));
    // An equal minimum and maximum are what keep the window from being resized.
    EXPECT_EQ(form->maximumSize(), QSize(618, 538));
    EXPECT_EQ(form->pos(), QPoint(337, 234));
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_EQ(form->font().pixelSize(), 13);
    EXPECT_EQ(form->BButExit->Glyph().size(), QSize(21, 21));

    ASSERT_NE(form->DWT1, nullptr);
    EXPECT_EQ(form->DWT1->parent(), form.get());
    EXPECT_EQ(form->DWT1->objectName(), "DWT1");
    EXPECT_EQ(form->DWT1->Order(), 1);
    EXPECT_EQ(form->DWT1->Size(), 1024);
    EXPECT_EQ(form->DWT1->SignalExtMode(), wseWrap);
    EXPECT_EQ(form->DWT1->WaveletFamily(), wlfDaubechies);
    // ASSERT stops at the first wrong element instead of reporting up to 1024 of them.
    for (const Extended& v : form->DWT1->Data()) ASSERT_EQ(Wide(v), 0.0L);
    EXPECT_EQ(form->RC1->DisplayList().Size(), 0u);
    // The coefficient bar starts at 2, as the first update shows, so a label still at 0 proves
    // that no update has run yet.
    EXPECT_EQ(form->NLabCoeff->Value(), 0.0);
}

TEST_F(MainWindowTest, ShowingRunsTheFirstUpdateBeforeTheChartIsDrawn) {
    std::vector<std::size_t> itemsAtPaint;
    struct Recorder : QObject {
        std::vector<std::size_t>* seen;
        const TPlotChart* chart;
        // A filter sees the paint event before the chart does, so the count is what the chart is
        // about to draw. Returning false passes the event on, and the chart still paints.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) seen->push_back(chart->DisplayList().Size());
            return false;
        }
    } recorder;
    recorder.seen = &itemsAtPaint;
    recorder.chart = form->RC1;
    form->RC1->installEventFilter(&recorder);
    ASSERT_TRUE(ShowAndWait(*form));
    EXPECT_EQ(form->Panel1->geometry(), QRect(0, 0, 618, 65));
    EXPECT_EQ(form->RC1->geometry(), QRect(0, 65, 618, 473));
    // The loop below would pass on an empty list, so at least one paint must have been seen.
    ASSERT_FALSE(itemsAtPaint.empty());
    // One pen move and 1024 lines. A first paint that came before the update would have recorded
    // 0.
    for (std::size_t n : itemsAtPaint) EXPECT_EQ(n, 1025u);
    EXPECT_EQ(form->NLabOrder->Value(), 1.0);
    EXPECT_EQ(form->NLabCoeff->Value(), 2.0);
    // Item 0 is the pen move, so item 600 is sample 600. For order 1, coefficient 2 is the Haar
    // wavelet spanning all 1024 samples, with magnitude 1 / sqrt(1024) = 0.03125; sample 600 lies
    // in its negative second half.
    EXPECT_EQ(form->RC1->DisplayList()[600].Y, -0.03125);
}

TEST_F(MainWindowTest, FocusStartsOnOrderAndTabCyclesThreeControls) {
    ShowActive();
    EXPECT_EQ(QApplication::focusWidget(), form->SBarOrder);
    // Three steps lead back to the order bar, and the fourth shows that the cycle starts over.
    const QWidget* expected[] = {form->SBarCoeff, form->BButExit, form->SBarOrder, form->SBarCoeff};
    for (const QWidget* next : expected) {
        // The key goes to whichever control has the focus at that moment, so each step depends on
        // the one before.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
    EXPECT_EQ(form->RC1->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(form->Panel1->focusPolicy(), Qt::NoFocus);
}

// A keyboard user sees which bar the arrow keys move: the focused bar wears
// the focus ring along its edge, the other bar does not.
TEST_F(MainWindowTest, TheBarWithTheFocusShowsARing) {
    ShowActive();
    TScrollBar* const bars[] = {form->SBarOrder, form->SBarCoeff};
    for (TScrollBar* bar : bars) {
        SCOPED_TRACE(bar->objectName().toStdString());
        bar->setFocus();
        // Pending events are delivered before the grab so that the picture shows the bar after the
        // focus change.
        DeliverPendingEvents();
        // Both pictures get the same opaque format, so that they compare pixel by pixel and
        // against the ring's opaque colour.
        const QImage focused = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The focus goes to Exit, not to the other bar, so neither bar has it in the second
        // picture.
        form->BButExit->setFocus();
        DeliverPendingEvents();
        const QImage unfocused = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_NE(focused, unfocused);
        const QRgb ring = TScrollBar::FocusRingColor(bar->palette()).rgb();
        // The middle of each side; the last column and row are width - 1 and height - 1.
        const QPoint edges[] = {{bar->width() / 2, 0},
                                {bar->width() / 2, bar->height() - 1},
                                {0, bar->height() / 2},
                                {bar->width() - 1, bar->height() / 2}};
        for (QPoint at : edges) {
            EXPECT_EQ(focused.pixel(at), ring) << at.x() << "," << at.y();
            EXPECT_NE(unfocused.pixel(at), ring) << at.x() << "," << at.y();
        }
    }
}

// Each key moves by one or to an end; every change runs exactly one update,
// an unchanged position none.
TEST_F(MainWindowTest, KeysMoveByOneOrToTheEndsWithOneUpdatePerChange) {
    ShowActive();
    struct Step {
        const char* bar;
        Qt::Key key;
        int expectedPosition;
        int expectedUpdates;
    };
    // The steps build on each other: the order bar starts at 1 and the coefficient bar at 2, and
    // each step begins where the last one on its bar ended. Home on the coefficient bar thus moves
    // from 2 to 1 and counts one update, while Left straight after it counts none. Reordering the
    // rows changes the expected numbers.
    const Step steps[] = {
        {"SBarOrder", Qt::Key_Left, 1, 0},     {"SBarOrder", Qt::Key_Right, 2, 1},
        {"SBarOrder", Qt::Key_PageDown, 3, 1}, {"SBarOrder", Qt::Key_PageUp, 2, 1},
        {"SBarOrder", Qt::Key_Down, 3, 1},     {"SBarOrder", Qt::Key_Up, 2, 1},
        {"SBarOrder", Qt::Key_End, 30, 1},     {"SBarOrder", Qt::Key_End, 30, 0},
        {"SBarOrder", Qt::Key_Right, 30, 0},   {"SBarOrder", Qt::Key_Home, 1, 1},
        {"SBarCoeff", Qt::Key_Home, 1, 1},     {"SBarCoeff", Qt::Key_Left, 1, 0},
        {"SBarCoeff", Qt::Key_End, 1024, 1},   {"SBarCoeff", Qt::Key_End, 1024, 0},
        {"SBarCoeff", Qt::Key_Right, 1024, 0}, {"SBarCoeff", Qt::Key_PageUp, 1023, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.bar) + " key " + std::to_string(step.key));
        QScrollBar* bar = form->findChild<QScrollBar*>(step.bar);
        bar->setFocus();
        // A new spy for each step, so the count covers this key alone.
        QSignalSpy updates(bar, &QScrollBar::valueChanged);
        QTest::keyClick(bar, step.key);
        EXPECT_EQ(bar->value(), step.expectedPosition);
        EXPECT_EQ(updates.count(), step.expectedUpdates);
        // The update ran with both positions.
        EXPECT_EQ(form->NLabOrder->Value(), form->SBarOrder->value());
        EXPECT_EQ(form->NLabCoeff->Value(), form->SBarCoeff->value());
    }
    // Still one move and 1024 lines after all these updates: an update replaces the curve and does
    // not append to it.
    EXPECT_EQ(form->RC1->DisplayList().Size(), 1025u);
}

TEST_F(MainWindowTest, ClickOnTheTrackMovesByOne) {
    ShowActive();
    QScrollBar* bar = form->SBarCoeff;
    QSignalSpy updates(bar, &QScrollBar::valueChanged);
    const QRect thumb = ThumbRect(bar);
    // Halfway between the thumb's right edge and the bar's right end.
    const QPoint rightOfThumb(thumb.right() + (bar->width() - thumb.right()) / 2,
                              bar->height() / 2);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, rightOfThumb);
    EXPECT_EQ(bar->value(), 3);
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(form->NLabCoeff->Value(), 3.0);

    // A position in the middle, then a click left of the thumb.
    bar->setValue(600);
    // setValue(600) raised a change of its own, which must not count towards the click.
    updates.clear();
    // The thumb now stands near the middle, so the earlier rectangle no longer tells where the
    // track is free.
    const QRect moved = ThumbRect(bar);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      QPoint(moved.left() / 2 + 10, bar->height() / 2));
    EXPECT_EQ(bar->value(), 599);
    EXPECT_EQ(updates.count(), 1);
}

// Qt's own middle click is kept: the thumb jumps to the pointer, one update
// for the new position and none for a click that finds it already there.
TEST_F(MainWindowTest, MiddleClickOnTheTrackJumpsThereWithOneUpdate) {
    ShowActive();
    QScrollBar* bar = form->SBarCoeff;
    ASSERT_TRUE(
        bar->style()->styleHint(QStyle::SH_ScrollBar_MiddleClickAbsolutePosition, nullptr, bar));
    QSignalSpy updates(bar, &QScrollBar::valueChanged);
    const QPoint middleOfTrack(bar->width() / 2, bar->height() / 2);
    QTest::mouseClick(bar, Qt::MiddleButton, Qt::NoModifier, middleOfTrack);
    const int jumped = bar->value();
    // The exact position depends on the style's track and thumb sizes, so a wide band around the
    // middle of 1 to 1024 is accepted.
    EXPECT_GT(jumped, 300);
    EXPECT_LT(jumped, 700);
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(form->NLabCoeff->Value(), jumped);
    QTest::mouseClick(bar, Qt::MiddleButton, Qt::NoModifier, middleOfTrack);
    EXPECT_EQ(bar->value(), jumped);
    EXPECT_EQ(updates.count(), 1);
}

TEST_F(MainWindowTest, DraggingTheThumbUpdatesOncePerPositionAndNotOnRelease) {
    ShowActive();
    QScrollBar* bar = form->SBarOrder;
    QSignalSpy updates(bar, &QScrollBar::valueChanged);
    const QRect thumb = ThumbRect(bar);
    QPoint at = thumb.center();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, at);
    std::vector<int> positions;
    for (int i = 0; i < 12; ++i) {
        at.rx() += 7;
        // In a move event no button has changed, hence NoButton, but the left one is still held,
        // which makes the move a drag.
        QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        // Several moves may leave the thumb on one position, so a value is noted only when it
        // differs from the last one noted.
        if (positions.empty() || positions.back() != bar->value())
            positions.push_back(bar->value());
    }
    const int beforeRelease = updates.count();
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_GT(bar->value(), 1);
    EXPECT_EQ(updates.count(), beforeRelease);
    // The first noted value may still be the starting position 1, which raised no change. Noted
    // positions 1, 2, 3 mean two updates, and so do 2, 3.
    EXPECT_EQ(static_cast<std::size_t>(updates.count()),
              positions.size() - (positions.front() == 1 ? 1 : 0));
    EXPECT_EQ(form->NLabOrder->Value(), bar->value());
}

TEST(ErrorBoxText, FullStopAfterCharactersSortingAfterIt) {
    // The last character decides: letters and digits sort after the full stop and get one added,
    // while "!", ")" and the full stop itself do not. Empty text stays empty.
    EXPECT_EQ(TApplication::ErrorBoxText("abc"), "abc.");
    EXPECT_EQ(TApplication::ErrorBoxText("abc."), "abc.");
    EXPECT_EQ(TApplication::ErrorBoxText("abc!"), "abc!");
    EXPECT_EQ(TApplication::ErrorBoxText("(x)"), "(x)");
    EXPECT_EQ(TApplication::ErrorBoxText("size 2"), "size 2.");
    EXPECT_EQ(TApplication::ErrorBoxText(""), "");
}

// An order the component rejects, made reachable by widening the range: the
// box names it, the labels show it, and the previous curve stays.
TEST_F(MainWindowTest, AnErrorInAHandlerIsShownAndTheWindowGoesOn) {
    ShowActive();
    // A copy, because the display list itself is what the failing update might change.
    const auto before = std::vector<controls::TDisplayItem>(
        form->RC1->DisplayList().Items().begin(), form->RC1->DisplayList().Items().end());
    form->SBarOrder->setMaximum(31);
    form->SBarOrder->setFocus();
    // The box runs its event loop inside the key click, which returns only after the box is
    // closed. The click must therefore run inside the helper, whose timer presses OK.
    const ErrorBoxSeen seen =
        RunAndDismissErrorBoxes([&] { QTest::keyClick(form->SBarOrder, Qt::Key_End); });
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.text, "Component \"DWT1\": invalid order of Daubechies wavelet family.");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    EXPECT_EQ(seen.title, QCoreApplication::applicationName());
    EXPECT_FALSE(seen.title.isEmpty());
    EXPECT_EQ(form->NLabOrder->Value(), 31.0);
    // With both ends given for both ranges, std::equal also fails when the lengths differ.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), form->RC1->DisplayList().Items().begin(),
                           form->RC1->DisplayList().Items().end()));
    for (const Extended& v : form->DWT1->Data())
        ASSERT_EQ(Wide(v), 0.0L);  // cleared before the order was written

    // The window stays usable.
    QTest::keyClick(form->SBarOrder, Qt::Key_Home);
    // Order 1 is valid again, so this update runs without a box.
    EXPECT_EQ(form->NLabOrder->Value(), 1.0);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(MainWindowTest, AnErrorDuringTheFirstShowIsReportedAndTheWindowStillShows) {
    {
        // With signals blocked no update runs here, so the first one, and its error, comes with
        // the show. The maximum is raised first, because setValue would otherwise cut 31 down to
        // 30.
        const QSignalBlocker block(form->SBarOrder);
        form->SBarOrder->setMaximum(31);
        form->SBarOrder->setValue(31);
    }
    const ErrorBoxSeen seen = RunAndDismissErrorBoxes([&] { ASSERT_TRUE(ShowAndWait(*form)); });
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.text, "Component \"DWT1\": invalid order of Daubechies wavelet family.");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->NLabOrder->Value(), 31.0);
    // The update failed before it drew anything, and no earlier curve existed that could have
    // stayed.
    EXPECT_EQ(form->RC1->DisplayList().Size(), 0u);
}

TEST_F(MainWindowTest, ExitClosesTheWindowByClickSpaceOrEnterAndEscapeDoesNothing) {
    ShowActive();
    QTest::keyClick(form->SBarOrder, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());

    QSignalSpy clicks(form->BButExit, &QPushButton::clicked);
    // The keypad's Enter carries KeypadModifier, as every real keypad sends it.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Space, Qt::NoModifier},
                                                              {Qt::Key_Return, Qt::NoModifier},
                                                              {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto& [key, modifiers] : keys) {
        SCOPED_TRACE(key);
        // The previous round closed the window, so it is shown and activated again before the next
        // key.
        ShowActive();
        form->BButExit->setFocus();
        clicks.clear();
        QTest::keyClick(form->BButExit, key, modifiers);
        EXPECT_EQ(clicks.count(), 1);
        EXPECT_FALSE(form->isVisible());
    }
    // Enter with a modifier held is not a press.
    ShowActive();
    form->BButExit->setFocus();
    clicks.clear();
    // Control is held here, so neither a click nor a close may follow.
    QTest::keyClick(form->BButExit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_TRUE(form->isVisible());
    ShowActive();
    QTest::mouseClick(form->BButExit, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
}
