// The real program on its own X server at each scale a desktop offers between one device pixel per
// pixel and two: its shape on the drawn pixels, and a click on the first and the last device pixel
// of every field and button taken by that control, one launch per scale.
#include "Board.h"
#include "ControlTable.h"
#include "Layout.h"
#include "WindowShape.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

namespace zelp::test {
namespace {

constexpr unsigned long kKey = kColourKey & 0xFFFFFF;

struct Scale {
    const char* factor;
    double ratio;
};

// A box's first and last device pixels, each edge on the device pixel nearest to it.
struct DeviceBox {
    int left, top, right, bottom;
};

class AtScale : public ::testing::TestWithParam<Scale> {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.ready()) << x.error();
        ASSERT_TRUE(x.launch(ZELP_PROGRAM, {{"QT_SCALE_FACTOR", GetParam().factor}})) << x.error();
    }

    int edge(int at) const { return int(std::lround(at * GetParam().ratio)); }
    DeviceBox onDevice(Box b) const {
        return {edge(b.x), edge(b.y), edge(b.x + b.w) - 1, edge(b.y + b.h) - 1};
    }

    // Whether field k shows green, read a little below its middle as the screen shows it.
    bool green(int k) {
        const Point c = Centre(CellBox(k));
        const unsigned long p = x.pixel(edge(c.x), edge(c.y + 8));
        return ((p >> 8) & 0xFF) > ((p >> 16) & 0xFF);
    }

    bool instructionsShown() {
        const DeviceBox b = onDevice(Control("Label14").box);
        return x.whitePixels(b.left, b.top, b.right - b.left + 1, b.bottom - b.top + 1) > 0;
    }

    // Whether what a click changes shows once the game has caught up with the clicks before it,
    // which a build with the sanitizers takes seconds for; what a click should leave as it is
    // is given a moment too.
    template <class Shown> bool showsWithin(Shown shown, bool expected) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(30000);
        std::this_thread::sleep_for(std::chrono::milliseconds(expected ? 0 : 150));
        while (shown() != expected && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return shown();
    }

    XSession x;
};

// One launch per scale: the shape first, then the clicks.
TEST_P(AtScale, TheShapeHoldsTheDrawnPixelsAndEachControlTheClicksOnItsEdges) {
    const double ratio = GetParam().ratio;
    EXPECT_EQ(x.windowWidth(), edge(kWindowWidth));
    EXPECT_EQ(x.windowHeight(), edge(kWindowHeight));
    const std::vector<unsigned long> shown = x.windowPixels();
    ASSERT_EQ(shown.size(), size_t(x.windowWidth()) * size_t(x.windowHeight()));
    const auto at = [&](int px, int py) {
        return shown[size_t(py) * size_t(x.windowWidth()) + px];
    };
    // Inside the shape only what is drawn: no key colour; and no desktop showing through a seam
    // of device pixels between drawn ones.
    int key = 0, seams = 0;
    for (int py = 0; py < x.windowHeight(); ++py) {
        for (int px = 0; px < x.windowWidth(); ++px) {
            key += at(px, py) == kKey;
            if (at(px, py) != XSession::kDesktop)
                continue;
            const bool across = px > 0 && px + 1 < x.windowWidth() &&
                                at(px - 1, py) != XSession::kDesktop &&
                                at(px + 1, py) != XSession::kDesktop;
            const bool down = py > 0 && py + 1 < x.windowHeight() &&
                              at(px, py - 1) != XSession::kDesktop &&
                              at(px, py + 1) != XSession::kDesktop;
            seams += across || down;
        }
    }
    std::cout << "at " << ratio << "x: " << key << " pixels of the key colour, " << seams
              << " device pixels of desktop between drawn ones\n";
    EXPECT_EQ(key, 0);
    EXPECT_EQ(seams, 0);
    // The see-through corners and edges, at the first and last device pixel of each window pixel.
    for (auto [px, py] : kDesktopShows) {
        const DeviceBox d = onDevice({px, py, 1, 1});
        EXPECT_EQ(at(d.left, d.top), XSession::kDesktop) << px << "," << py;
        EXPECT_EQ(at(d.right, d.bottom), XSession::kDesktop) << px << "," << py;
    }
    for (auto [px, py] : kGamePaints) {
        const DeviceBox d = onDevice({px, py, 1, 1});
        EXPECT_NE(at(d.left, d.top), XSession::kDesktop) << px << "," << py;
        EXPECT_NE(at(d.right, d.bottom), XSession::kDesktop) << px << "," << py;
    }

    // The instructions button from each of its corners, and not from just outside them.
    const DeviceBox b = onDevice(Control("Label8").box);
    const DeviceBox back = onDevice(Control("Label18").box);
    for (auto [px, py, opens] :
         {std::tuple{b.left - 1, b.top - 1, false}, std::tuple{b.right + 1, b.bottom + 1, false},
          std::tuple{b.left, b.top, true}, std::tuple{b.right, b.bottom, true}}) {
        x.click(px, py);
        const bool opened = showsWithin([&] { return instructionsShown(); }, opens);
        EXPECT_EQ(opened, opens) << "device pixel " << px << "," << py;
        if (opened) {
            x.click((back.left + back.right) / 2, (back.top + back.bottom) / 2);
            ASSERT_FALSE(showsWithin([&] { return instructionsShown(); }, false));
        }
    }
    const DeviceBox start = onDevice(Control("Label7").box);
    x.click(start.left, start.top);
    // Every field shows gold or green, not the blue beneath the board.
    ASSERT_TRUE(showsWithin(
        [&] {
            for (int k = 1; k <= kFields; ++k) {
                const Point c = Centre(CellBox(k));
                const unsigned long p = x.pixel(edge(c.x), edge(c.y + 8));
                if (std::max((p >> 16) & 0xFF, (p >> 8) & 0xFF) <= (p & 0xFF))
                    return false;
            }
            return true;
        },
        true));
    const auto board = [&] {
        Board fields;
        for (int k = 1; k <= kFields; ++k) {
            if (green(k))
                fields.flip(k);
        }
        return fields;
    };
    // The shuffle shows its switches one by one; the board is read once it holds still.
    Board expected = board();
    for (int waited = 0; waited < 30000; waited += 300) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const Board now = board();
        if (now == expected)
            break;
        expected = now;
    }
    // Beside every field's corners, one device pixel out: the board stays as it is. A click on
    // the first field after them shows when they have all been taken.
    for (int k = 1; k <= kFields; ++k) {
        const DeviceBox d = onDevice(TargetBox(k));
        x.tap(d.left - 1, d.top - 1);
        x.tap(d.right + 1, d.bottom + 1);
    }
    const bool first = green(1);
    const Point middle = Centre(TargetBox(1));
    x.tap(edge(middle.x), edge(middle.y));
    ASSERT_TRUE(showsWithin([&] { return green(1) != first; }, true));
    FeldSwitch(expected, 1);
    const bool stray = !showsWithin([&] { return board() == expected; }, true);
    EXPECT_FALSE(stray) << "a click beside a field switched one";
    // On each field's first and on its last device pixel: it switches.
    int missed = 0;
    for (int k = 1; k <= kFields; ++k) {
        const DeviceBox d = onDevice(TargetBox(k));
        for (auto [px, py] : {std::pair{d.left, d.top}, std::pair{d.right, d.bottom}}) {
            const bool was = green(k);
            x.tap(px, py);
            const bool switched = showsWithin([&] { return green(k) != was; }, true);
            EXPECT_TRUE(switched) << "field " << k << ", device pixel " << px << "," << py;
            missed += !switched;
        }
    }
    std::cout << "at " << ratio << "x: " << missed << " of 50 clicks on a field's edge lost, "
              << (stray ? "some" : "none") << " of 50 beside one taken\n";
}

INSTANTIATE_TEST_SUITE_P(DesktopScales, AtScale,
                         testing::Values(Scale{"1.25", 1.25}, Scale{"1.5", 1.5},
                                         Scale{"1.75", 1.75}, Scale{"2", 2}),
                         [](const testing::TestParamInfo<Scale>& p) {
                             std::string name = p.param.factor;
                             std::erase(name, '.');
                             return "Scale" + name;
                         });

} // namespace
} // namespace zelp::test
