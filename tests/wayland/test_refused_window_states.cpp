// The window leaves the maximised and full-screen states the window system
// puts it in, and keeps its designed size. The offscreen platform grants
// both, as weston does, and resizes the window to the screen; the Wayland
// test shows the compositor's side of it.

#include <gtest/gtest.h>

#include <QtTest/QTest>

#include "viewer_test_support.h"

namespace {

struct TStateCase {
    const char* Name;
    Qt::WindowState State;
};

const TStateCase kRefusedStates[] = {
    {"maximised", Qt::WindowMaximized},
    {"full screen", Qt::WindowFullScreen},
};

}  // namespace

TEST(RefusedWindowStates, TheWindowLeavesThemAtItsDesignedSize) {
    for (const TStateCase& c : kRefusedStates) {
        SCOPED_TRACE(c.Name);
        const std::unique_ptr<TForm1> form = MakeForm();
        ASSERT_TRUE(ShowAndWait(*form));
        // As Qt's frame asks: through the native window, not the widget.
        form->windowHandle()->setWindowStates(c.State);
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->windowState() == Qt::WindowNoState; }))
            << "state " << int(form->windowState());
        DeliverPendingEvents();
        EXPECT_EQ(form->windowHandle()->windowStates(), Qt::WindowNoState);
        EXPECT_EQ(form->size(), QSize(618, 538)) << form->width() << "x" << form->height();
        EXPECT_EQ(form->windowHandle()->size(), QSize(618, 538))
            << form->windowHandle()->width() << "x" << form->windowHandle()->height();
    }
}
