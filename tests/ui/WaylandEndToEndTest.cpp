// The real program on its own weston: the desktop shows through everywhere but the two panels,
// pixel for pixel and never as fuchsia, and the window takes the pointer exactly where it shows.
// And on the desktops players run, GNOME's mutter, KDE's kwin_wayland and weston, each with its
// XWayland, and the whole GNOME Shell: the game opens natively there, no shadow darkens its
// surroundings, and clicks where the desktop shows reach the window below.
#include "ControlTable.h"
#include "DesktopEntry.h"
#include "DesktopPattern.h"
#include "DesktopSession.h"
#include "Layout.h"
#include "QtPrinting.h"
#include "WaylandSession.h"
#include "WindowShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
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

// Wayland desktops pair a window with the menu entry whose id is the window's app id, and show
// the entry's name and icon for it.
TEST_F(OnWayland, TheWindowCarriesItsMenuEntrysId) {
    const DesktopEntry entry = ReadDesktopEntry(ZELP_DESKTOP_ENTRY);
    ASSERT_FALSE(entry.id.empty()) << "cannot read " << ZELP_DESKTOP_ENTRY;
    ASSERT_TRUE(session.launch(ZELP_PROGRAM, 1)) << session.error();
    EXPECT_EQ(session.appId(), entry.id);
    EXPECT_EQ(entry.key("Icon"), entry.id);
}

class OnADesktop : public ::testing::TestWithParam<Compositor> {
protected:
    static constexpr int kMargin = 24;
    static constexpr Box kEntryBox = Control("Edit1").box;
    static constexpr QRect kEntryField{kEntryBox.x, kEntryBox.y, kEntryBox.w, kEntryBox.h};

    void SetUp() override {
        const std::string why = WhyNotNested(GetParam());
        if (!why.empty())
            GTEST_SKIP() << why;
        desktop.emplace(GetParam(), ZELP_BACKDROP);
        ASSERT_TRUE(desktop->ready()) << desktop->error();
    }

    // The screen once two screenshots in a row agree.
    QImage stillScreen() {
        QImage last, shot;
        DesktopSession::waitFor(
            [&] {
                shot = desktop->screenshot();
                const bool still = !shot.isNull() && shot == last;
                last = shot;
                return still;
            },
            20);
        return shot;
    }

    // What the screen shows over each of the backdrop's two patterns. A pixel that stays the same
    // is the game's; every other one must show the pattern of the moment, unchanged.
    struct Look {
        QRect box;     // the pixels that stay
        QRect changed; // every pixel that differs from the backdrop
        int seeThrough = 0, wrong = 0, fuchsia = 0;
        QPoint firstWrong;
        QImage first;
        QImage second;
        std::string failure; // why the look could not be taken

        bool stays(QPoint p) const { return first.pixel(p) == second.pixel(p); }
        // The game's pixels: those that stay, and the entry field, where the caret blinks.
        bool game(QPoint p) const {
            return stays(p) || kEntryField.translated(box.topLeft()).contains(p);
        }
    };

    Look lookOnce() {
        Look l;
        if (!desktop->parkPointer()) {
            l.failure =
                "the pointer did not reach the backdrop; it saw " + desktop->backdropSawSince();
            return l;
        }
        l.first = stillScreen();
        for (int y = 0; y < l.first.height(); ++y) {
            for (int x = 0; x < l.first.width(); ++x) {
                if (l.first.pixel(x, y) != DesktopPixel(x, y, 0) &&
                    !DesktopSession::parkingCorner().contains(x, y))
                    l.changed |= QRect(x, y, 1, 1);
            }
        }
        if (!desktop->showBackdrop(1, l.changed)) {
            l.failure = "the backdrop did not show its second pattern";
            return l;
        }
        l.second = stillScreen();
        desktop->showBackdrop(0, l.changed);
        for (int y = l.changed.top(); y <= l.changed.bottom(); ++y) {
            for (int x = l.changed.left(); x <= l.changed.right(); ++x) {
                if (l.stays({x, y}))
                    l.box |= QRect(x, y, 1, 1);
            }
        }
        const QRect around =
            l.box.adjusted(-kMargin, -kMargin, kMargin, kMargin) &
            QRect(0, 0, DesktopSession::kScreenWidth, DesktopSession::kScreenHeight);
        for (int y = around.top(); y <= around.bottom(); ++y) {
            for (int x = around.left(); x <= around.right(); ++x) {
                if (DesktopSession::parkingCorner().contains(x, y))
                    continue;
                if (l.game({x, y})) {
                    l.fuchsia += l.first.pixel(x, y) == kColourKey;
                    continue;
                }
                l.seeThrough += l.box.contains(x, y);
                if ((l.first.pixel(x, y) != DesktopPixel(x, y, 0) ||
                     l.second.pixel(x, y) != DesktopPixel(x, y, 1)) &&
                    l.wrong++ == 0)
                    l.firstWrong = {x, y};
            }
        }
        return l;
    }

    // The look once two in a row agree: a control the pointer has just left may still be
    // changing back to its plain face while the first is taken.
    Look look() {
        Look last = lookOnce();
        for (int tries = 0; tries < 5; ++tries) {
            Look now = lookOnce();
            if (now.box == last.box && now.wrong == last.wrong &&
                now.seeThrough == last.seeThrough && now.fuchsia == last.fuchsia)
                return now;
            last = std::move(now);
        }
        return last;
    }

    static void expectOnlyThePanelsShow(const Look& l) {
        ASSERT_EQ(l.failure, "");
        EXPECT_EQ(l.box.size(), QSize(kWindowWidth, kWindowHeight));
        EXPECT_EQ(l.changed, l.box) << "the screen changed outside the window";
        EXPECT_EQ(l.wrong, 0) << "pixels of the " << l.seeThrough << " see-through ones and the "
                              << kMargin << " px around the window do not show the desktop "
                              << "unchanged, the first at " << l.firstWrong.x() << ","
                              << l.firstWrong.y();
        EXPECT_EQ(l.fuchsia, 0);
        for (auto [x, y] : kDesktopShows)
            EXPECT_FALSE(l.game(l.box.topLeft() + QPoint(x, y))) << x << "," << y;
        for (auto [x, y] : kGamePaints)
            EXPECT_TRUE(l.game(l.box.topLeft() + QPoint(x, y))) << x << "," << y;
    }

    // Puts the pointer on a control of the game, once the game shows that it sees it there.
    bool pointAt(QPoint p, const QRect& window) {
        const QImage before = stillScreen();
        if (!desktop->movePointer(p))
            return false;
        return DesktopSession::waitFor(
            [&] { return desktop->screenshot().copy(window) != before.copy(window); }, 10);
    }

    // The colour of field k: true for green, false for gold; empty while the board is not shown.
    static std::optional<bool> fieldIsGreen(const QImage& shot, QPoint origin, int k) {
        const Point centre = Centre(CellBox(k));
        const QRgb p = shot.pixel(origin + QPoint(centre.x, centre.y + 8));
        if (std::max(qRed(p), qGreen(p)) <= qBlue(p))
            return std::nullopt;
        return qGreen(p) > qRed(p);
    }

    static bool boardShown(const QImage& shot, QPoint origin) {
        for (int k = 1; k <= kFields; ++k) {
            if (!fieldIsGreen(shot, origin, k))
                return false;
        }
        return true;
    }

    // Started once the compositor is known to run here.
    std::optional<DesktopSession> desktop;
};

TEST_P(OnADesktop, TheGameOpensNativelyShowsOnlyItsPanelsAndPlays) {
    ASSERT_TRUE(desktop->launch(ZELP_PROGRAM)) << desktop->error();
    bool onX11 = true;
    ASSERT_TRUE(desktop->onXWayland("zElp", onX11)) << desktop->error();
    EXPECT_FALSE(onX11) << "the game opened on XWayland";

    const Look start = look();
    {
        SCOPED_TRACE("the start screen");
        expectOnlyThePanelsShow(start);
    }
    const QRect window = start.box;
    const QPoint origin = window.topLeft();
    ASSERT_TRUE(pointAt(origin + QPoint(kFirstButtonAt.x, kFirstButtonAt.y), window))
        << "Starten shows no hover look";
    ASSERT_TRUE(desktop->click());
    ASSERT_TRUE(
        DesktopSession::waitFor([&] { return boardShown(desktop->screenshot(), origin); }, 10))
        << "Starten shows no board";

    const Look game = look();
    {
        SCOPED_TRACE("the game screen");
        expectOnlyThePanelsShow(game);
        EXPECT_EQ(game.box, window) << "the window moved";
    }
    // The pointer rests low in the cell's target, its arrow clear of the cell's middle.
    const Box target = TargetBox(13);
    ASSERT_TRUE(pointAt(origin + QPoint(target.x + target.w - 4, target.y + target.h - 4), window))
        << "the cell shows no hover look";
    const std::optional<bool> green = fieldIsGreen(stillScreen(), origin, 13);
    ASSERT_TRUE(green.has_value());
    ASSERT_TRUE(desktop->click());
    EXPECT_TRUE(DesktopSession::waitFor(
        [&] { return fieldIsGreen(desktop->screenshot(), origin, 13) == !*green; }, 10))
        << "the cell did not flip";
}

TEST_P(OnADesktop, ClicksWhereTheDesktopShowsReachTheWindowBelow) {
    // A window that takes a click comes to the front; each click has a game window of its own.
    // The gap between the panel and the board, the board's bottom right corner.
    for (auto [x, y] :
         std::vector<WindowPoint>{{shape::Right(kPanelBox) + 3, kWindowHeight / 2},
                                  {shape::Right(kBoardBox), shape::Bottom(kBoardBox)}}) {
        SCOPED_TRACE(testing::Message() << "at " << x << "," << y);
        ASSERT_TRUE(desktop->parkPointer());
        ASSERT_TRUE(desktop->launch(ZELP_PROGRAM)) << desktop->error();
        QRect window;
        const QImage shot = stillScreen();
        for (int j = 0; j < shot.height(); ++j) {
            for (int i = 0; i < shot.width(); ++i) {
                if (shot.pixel(i, j) != DesktopPixel(i, j, desktop->backdropVariant()) &&
                    !DesktopSession::parkingCorner().contains(i, j))
                    window |= QRect(i, j, 1, 1);
            }
        }
        ASSERT_EQ(window.size(), QSize(kWindowWidth, kWindowHeight));
        const QPoint p = window.topLeft() + QPoint(x, y);
        ASSERT_TRUE(desktop->movePointer(p));
        EXPECT_TRUE(desktop->backdropSawPointer(p))
            << "the pointer's move did not reach it; it saw " << desktop->backdropSawSince();
        ASSERT_TRUE(desktop->click());
        EXPECT_TRUE(desktop->backdropPressed(p))
            << "the click did not reach it; it saw " << desktop->backdropSawSince();
        desktop->stop();
    }
}

// The compositor's own word on which entry the game's window belongs to, read through the
// session's knownWindows; the game's window is the one titled as the game.
void ExpectTheGamesWindowPairedWithItsEntry(DesktopSession& session) {
    const DesktopEntry entry = ReadDesktopEntry(ZELP_DESKTOP_ENTRY);
    ASSERT_FALSE(entry.id.empty()) << "cannot read " << ZELP_DESKTOP_ENTRY;
    ASSERT_TRUE(session.launch(ZELP_PROGRAM)) << session.error();
    std::vector<KnownWindow> windows;
    ASSERT_TRUE(session.knownWindows(windows)) << session.error();
    const auto game = std::find_if(windows.begin(), windows.end(),
                                   [](const KnownWindow& w) { return w.title == "zElp"; });
    ASSERT_NE(game, windows.end()) << "no window titled zElp among " << windows.size();
    EXPECT_EQ(game->desktopEntry, entry.id);
}

TEST(OnKWin, TheWindowIsPairedWithItsMenuEntry) {
    DesktopSession session{Compositor::kKWin, ZELP_BACKDROP};
    ASSERT_TRUE(session.ready()) << session.error();
    ExpectTheGamesWindowPairedWithItsEntry(session);
}

// GNOME Shell pairs a window only with an installed entry, and gives any other window an app of
// its own, with no name or icon but the window's.
TEST(OnGnomeShell, TheWindowIsPairedWithItsMenuEntry) {
    const std::string why = WhyNotNested(Compositor::kGnomeShell);
    if (!why.empty())
        GTEST_SKIP() << why;
    const InstalledGame game{ZELP_DESKTOP_ENTRY, ZELP_PROGRAM, ZELP_ICON_FOLDER};
    DesktopSession session{Compositor::kGnomeShell, ZELP_BACKDROP, game};
    ASSERT_TRUE(session.ready()) << session.error();
    ExpectTheGamesWindowPairedWithItsEntry(session);
}

INSTANTIATE_TEST_SUITE_P(Compositors, OnADesktop,
                         ::testing::Values(Compositor::kMutter, Compositor::kKWin,
                                           Compositor::kWeston, Compositor::kGnomeShell),
                         [](const testing::TestParamInfo<Compositor>& param) {
                             std::string name = NameOf(param.param);
                             name = name.substr(0, name.find('_'));
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
} // namespace zelp::test
