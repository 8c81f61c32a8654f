// The real program on its own weston: the desktop shows through everywhere but the two panels,
// pixel for pixel and never as fuchsia, and the window takes the pointer exactly where it shows.
#include "Layout.h"
#include "WaylandSession.h"
#include "WindowShape.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelp::test {
namespace {

class OnWayland : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(session.ready()) << session.error(); }

    // The screen compared with the desktop alone: where the window shows, it must be the panels
    // and nothing else, and take the pointer there and nowhere else.
    void expectOnlyThePanelsShow(int scale) {
        const QImage shot = session.screenshot();
        ASSERT_FALSE(shot.isNull()) << "no screenshot";
        const QImage& desktop = session.desktop();
        int fuchsia = 0;
        QRect changed;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                fuchsia += (shot.pixel(x, y) | 0xFF000000) == kColourKey;
                if (shot.pixel(x, y) != desktop.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
            }
        }
        EXPECT_EQ(fuchsia, 0);
        // The compositor places the window; it is found where the screen changed.
        ASSERT_EQ(changed.size(), QSize(kWindowWidth, kWindowHeight) * scale);
        const QPoint origin = changed.topLeft();
        const QRegion input = session.inputRegion();
        const auto scaled = [scale](Box b) {
            return QRegion(b.x * scale, b.y * scale, b.w * scale, b.h * scale);
        };
        const QRegion panels = scaled(kPanelBox) | scaled(kBoardBox);
        EXPECT_TRUE((input - panels).isEmpty()) << "takes the pointer off the panels";
        int wrong = 0;
        QPoint first;
        for (int y = 0; y < changed.height(); ++y) {
            for (int x = 0; x < changed.width(); ++x) {
                const QPoint p = origin + QPoint(x, y);
                const bool shows = shot.pixel(p) != desktop.pixel(p);
                if (shows != input.contains(QPoint(x, y)) && wrong++ == 0)
                    first = {x, y};
            }
        }
        EXPECT_EQ(wrong, 0) << "shown and pointer area differ first at " << first.x() << ","
                            << first.y();
        for (auto [x, y] : kDesktopShows) {
            const QPoint p(x * scale, y * scale);
            EXPECT_EQ(shot.pixel(origin + p), desktop.pixel(origin + p)) << x << "," << y;
            EXPECT_FALSE(input.contains(p)) << x << "," << y;
        }
        for (auto [x, y] : kGamePaints) {
            const QPoint p(x * scale, y * scale);
            EXPECT_NE(shot.pixel(origin + p), desktop.pixel(origin + p)) << x << "," << y;
            EXPECT_TRUE(input.contains(p)) << x << "," << y;
        }
    }

    WaylandSession session;
};

TEST_F(OnWayland, OnlyThePanelsShowAndTakeThePointer) {
    struct Case {
        int scale;
        const char* pressed; // the button pressed to reach the screen, or none for the start
    };
    for (const Case& c : {Case{1, nullptr}, Case{1, "Starten"}, Case{2, nullptr}}) {
        SCOPED_TRACE(testing::Message()
                     << "scale " << c.scale << " after " << (c.pressed ? c.pressed : "start"));
        ASSERT_TRUE(session.launch(ZELP_PROGRAM, c.scale)) << session.error();
        if (c.pressed) {
            ASSERT_TRUE(session.press(c.pressed)) << "no " << c.pressed << " to press";
        }
        expectOnlyThePanelsShow(c.scale);
        session.stop();
    }
}

} // namespace
} // namespace zelp::test
