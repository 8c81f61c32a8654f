// Checks the carried pictures against the catalogue: sizes, frames and the exact key colours.
#include "Art.h"
#include "Layout.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr QRgb black = 0xFF000000;
constexpr QRgb border = zelp::kBorderColour;
constexpr QRgb panel = 0xFF120094;
constexpr QRgb boardCentre = 0xFF573FFF;
constexpr QRgb fuchsia = zelp::kColourKey;
constexpr QRgb hiddenTile = 0xFFFF0080;

int channelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

QRgb at(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xFF000000;
}

// ---- sizes and frames -------------------------------------------------------------------

struct Layout {
    int number;
    int width;
    int height;
    int frames;
};

class PictureLayout : public testing::TestWithParam<Layout> {};

TEST_P(PictureLayout, HasItsSizeAsAnOpaque32BitImage) {
    const Layout& l = GetParam();
    const QImage image = art::Picture(l.number);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(l.width, l.height));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.height() % l.frames, 0);
}

TEST_P(PictureLayout, RepeatedCallsShareOneDecodedImage) {
    const int n = GetParam().number;
    EXPECT_EQ(art::Picture(n).cacheKey(), art::Picture(n).cacheKey());
}

INSTANTIATE_TEST_SUITE_P(Catalogue, PictureLayout,
                         testing::Values(Layout{zelp::kBoardPicture, 256, 256, 1},
                                         Layout{zelp::kPanelPicture, 96, 120, 1},
                                         Layout{zelp::kStartPicture, 80, 72, 3},
                                         Layout{zelp::kInstructionsPicture, 80, 72, 3},
                                         Layout{zelp::kQuitPicture, 80, 72, 3},
                                         Layout{zelp::kShufflePicture, 80, 72, 3},
                                         Layout{zelp::kMainMenuPicture, 80, 72, 3},
                                         Layout{zelp::kGoldStripPicture, 1200, 144, 3},
                                         Layout{zelp::kGreenStripPicture, 1200, 144, 3}),
                         [](const auto& p) { return "Picture" + std::to_string(p.param.number); });

TEST(Picture, IsNullForNumbersOutsideTheCatalogue) {
    for (int n : {-1, 0, 3, 10, 16, 20, 23, 100}) {
        EXPECT_TRUE(art::Picture(n).isNull()) << "picture " << n;
    }
}

// ---- the keyed rounded shapes, pictures 1 and 2 -----------------------------------------

struct KeyedShape {
    int number;
    int boxHeight;
};

class KeyedPicture : public testing::TestWithParam<KeyedShape> {
protected:
    QImage image = art::Picture(GetParam().number);
    int w = image.width();
    int h = GetParam().boxHeight;
    static constexpr double radius = 10;

    // Distance of a pixel centre from the nearest corner arc's centre, or a negative number
    // for pixels outside the corner squares.
    double cornerDistance(int x, int y) const {
        const double cx = x + 0.5 < radius ? radius : (x + 0.5 > w - radius ? w - radius : -1);
        const double cy = y + 0.5 < radius ? radius : (y + 0.5 > h - radius ? h - radius : -1);
        if (cx < 0 || cy < 0) {
            return -1;
        }
        return std::hypot(x + 0.5 - cx, y + 0.5 - cy);
    }
};

TEST_P(KeyedPicture, CornersAndBottomLeftPixelAreTheKeyBlack) {
    EXPECT_EQ(at(image, 0, 0), black);
    EXPECT_EQ(at(image, w - 1, 0), black);
    EXPECT_EQ(at(image, 0, h - 1), black);
    EXPECT_EQ(at(image, w - 1, h - 1), black);
    EXPECT_EQ(at(image, 0, image.height() - 1), black);
}

TEST_P(KeyedPicture, StraightEdgesAreTheOnePixelBorder) {
    for (int x = 12; x < w - 12; ++x) {
        EXPECT_EQ(at(image, x, 0), border) << x;
        EXPECT_EQ(at(image, x, h - 1), border) << x;
        EXPECT_NE(at(image, x, 1), border) << x;
    }
    for (int y = 12; y < h - 12; ++y) {
        EXPECT_EQ(at(image, 0, y), border) << y;
        EXPECT_EQ(at(image, w - 1, y), border) << y;
        EXPECT_NE(at(image, 1, y), border) << y;
    }
}

TEST_P(KeyedPicture, BlackIsExactlyOutsideTheRoundedCorners) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double d = cornerDistance(x, y);
            const bool isBlack = at(image, x, y) == black;
            if (d > radius + 0.75) {
                EXPECT_TRUE(isBlack) << x << "," << y;
            } else if (d < radius - 0.75) {
                EXPECT_FALSE(isBlack) << x << "," << y;
            }
        }
    }
}

// A blend with the black outside would be darker than the panel blue somewhere and show as a
// dark fringe once black is keyed out.
TEST_P(KeyedPicture, NoPixelInsideTheShapeIsBlendedTowardsBlack) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb c = at(image, x, y);
            if (c == black) {
                continue;
            }
            EXPECT_GE(qRed(c), qRed(panel)) << x << "," << y;
            EXPECT_GE(qGreen(c), qGreen(panel)) << x << "," << y;
            EXPECT_GE(qBlue(c), qBlue(panel)) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BoardAndPanel, KeyedPicture,
                         testing::Values(KeyedShape{zelp::kBoardPicture, 256},
                                         KeyedShape{zelp::kPanelPicture, 112}),
                         [](const auto& p) { return "Picture" + std::to_string(p.param.number); });

TEST(BoardBackground, CentreIsTheLightBlue) {
    const QImage board = art::Picture(zelp::kBoardPicture);
    for (int y : {127, 128}) {
        for (int x : {127, 128}) {
            EXPECT_EQ(at(board, x, y), boardCentre) << x << "," << y;
        }
    }
}

TEST(BoardBackground, IsFlatPanelBlueBeyond128PixelsFromTheCentre) {
    const QImage board = art::Picture(zelp::kBoardPicture);
    int checked = 0;
    for (int y = 2; y < 254; ++y) {
        for (int x = 2; x < 254; ++x) {
            const bool nearCorner = std::min(x, 255 - x) < 12 && std::min(y, 255 - y) < 12;
            if (!nearCorner && std::hypot(x + 0.5 - 128, y + 0.5 - 128) > 129) {
                EXPECT_EQ(at(board, x, y), panel) << x << "," << y;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

TEST(BoardBackground, GradientFallsLinearlyWithTheDistance) {
    const QImage board = art::Picture(zelp::kBoardPicture);
    const QRgb halfway = at(board, 128 + 64, 128);
    const QRgb mean =
        qRgb((qRed(boardCentre) + qRed(panel)) / 2, (qGreen(boardCentre) + qGreen(panel)) / 2,
             (qBlue(boardCentre) + qBlue(panel)) / 2);
    EXPECT_LE(channelDistance(halfway, mean), 2);
    // The same distance in another direction gives the same colour.
    EXPECT_EQ(at(board, 128, 128 - 64 - 1), at(board, 128 - 64 - 1, 128));
    for (int x = 129; x < 254; ++x) {
        const QRgb inner = at(board, x - 1, 128);
        const QRgb outer = at(board, x, 128);
        EXPECT_LE(qRed(outer), qRed(inner)) << x;
        EXPECT_LE(qGreen(outer), qGreen(inner)) << x;
        EXPECT_LE(qBlue(outer), qBlue(inner)) << x;
    }
}

TEST(SidePanel, IsFlatInsideWithEightBlackRowsBelow) {
    const QImage panelPicture = art::Picture(zelp::kPanelPicture);
    for (int y = 112; y < 120; ++y) {
        for (int x = 0; x < 96; ++x) {
            EXPECT_EQ(at(panelPicture, x, y), black) << x << "," << y;
        }
    }
    for (int y = 12; y < 100; ++y) {
        for (int x = 1; x < 95; ++x) {
            EXPECT_EQ(at(panelPicture, x, y), panel) << x << "," << y;
        }
    }
}

// ---- buttons ----------------------------------------------------------------------------

class ButtonPicture : public testing::TestWithParam<int> {
protected:
    QImage image = art::Picture(GetParam());

    QRect inkBox(int frame, QRgb ink) const {
        QRect box;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 80; ++x) {
                if (at(image, x, 24 * frame + y) == ink) {
                    box |= QRect(x, y, 1, 1);
                }
            }
        }
        return box;
    }
};

TEST_P(ButtonPicture, CornersOutsideTheFaceAreThePanelBlue) {
    for (int frame : {0, 1}) {
        const int top = 24 * frame;
        EXPECT_EQ(at(image, 0, top), panel) << frame;
        EXPECT_EQ(at(image, 79, top), panel) << frame;
        EXPECT_EQ(at(image, 0, top + 23), panel) << frame;
        EXPECT_EQ(at(image, 79, top + 23), panel) << frame;
        EXPECT_NE(at(image, 3, top + 3), panel) << frame;
        EXPECT_NE(at(image, 40, top), panel) << frame;
    }
}

TEST_P(ButtonPicture, FrameZeroIsBlueAndLighterAtTheTop) {
    const QRgb upper = at(image, 3, 5);
    const QRgb lower = at(image, 3, 16);
    EXPECT_GT(qBlue(lower), qRed(lower) + 100);
    EXPECT_GT(qGray(upper), qGray(lower));
    EXPECT_LE(channelDistance(lower, 0xFF1047EE), 24);
}

TEST_P(ButtonPicture, FrameOneIsOrangeAndLighterAtTheTop) {
    const QRgb upper = at(image, 3, 24 + 5);
    const QRgb lower = at(image, 3, 24 + 16);
    EXPECT_GT(qRed(lower), qGreen(lower));
    EXPECT_GT(qGreen(lower), qBlue(lower));
    EXPECT_GT(qGray(upper), qGray(lower));
    EXPECT_LE(channelDistance(lower, 0xFFED500D), 24);
}

TEST_P(ButtonPicture, WordIsWhiteInFrameZeroAndOutlinedBlackInFrameOneCentred) {
    const QRect white = inkBox(0, 0xFFFFFFFF);
    const QRect dark = inkBox(1, black);
    ASSERT_FALSE(white.isEmpty());
    ASSERT_FALSE(dark.isEmpty());
    EXPECT_GE(white.width(), 30);
    for (const QRect& box : {white, dark}) {
        EXPECT_LE(std::abs(box.left() - (79 - box.right())), 3) << GetParam();
        EXPECT_LE(std::abs(box.top() - (23 - box.bottom())), 5) << GetParam();
    }
    // The white outline hugs the black word in the hover frame: coming from either side
    // along any row through the word, the first pixel that is not the face is white-ish.
    for (int y = dark.top(); y <= dark.bottom(); ++y) {
        for (int step : {1, -1}) {
            const int start = step > 0 ? 2 : 77;
            const QRgb face = at(image, start, 24 + y);
            for (int x = start; x >= 0 && x < 80; x += step) {
                const QRgb c = at(image, x, 24 + y);
                if (channelDistance(c, face) > 40) {
                    EXPECT_GT(qGray(c), qGray(face)) << GetParam() << " row " << y;
                    break;
                }
            }
        }
    }
}

TEST_P(ButtonPicture, HoverFaceShowsBetweenTheOutlinedLetters) {
    // The outline is a contour around each letter, not a white patch under the word: through
    // the middle of the word, every gap between two letters shows the face, or where the
    // letters nearly touch, their edges; never white from one letter to the next.
    const QRect dark = inkBox(1, black);
    ASSERT_FALSE(dark.isEmpty());
    const int row = 24 + dark.center().y();
    const QRgb face = at(image, 2, row);
    const auto darkColumn = [&](int x) {
        for (int y = dark.top(); y <= dark.bottom(); ++y) {
            if (qGray(at(image, x, 24 + y)) < 80)
                return true;
        }
        return false;
    };
    int gaps = 0;
    for (int x = dark.left(); x <= dark.right(); ++x) {
        if (darkColumn(x))
            continue;
        bool notWhite = false;
        const int start = x;
        for (; x <= dark.right() && !darkColumn(x); ++x)
            notWhite = notWhite || qGray(at(image, x, row)) <= qGray(face) + 40;
        // A single column may be a letter's own contour beside its stem.
        if (x - start < 2)
            continue;
        EXPECT_TRUE(notWhite) << GetParam() << ": columns " << start << ".." << x - 1;
        ++gaps;
    }
    EXPECT_GE(gaps, 3) << GetParam();
}

// The columns a frame's word covers, its outline in the hover frame included: where a row
// leaves the face's own colour, which changes only downwards away from the rim.
std::pair<int, int> wordColumns(const QImage& image, int frame) {
    int left = 80, right = -1;
    for (int y = 3; y < 21; ++y) {
        const QRgb face = at(image, 3, 24 * frame + y);
        for (int x = 3; x < 77; ++x) {
            if (channelDistance(at(image, x, 24 * frame + y), face) > 40) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

// The hover frame's outline needs room to the button's edge as much as the word does.
TEST_P(ButtonPicture, WordKeepsEightPixelsToEitherEdgeInBothFrames) {
    for (int frame : {0, 1}) {
        const auto [left, right] = wordColumns(image, frame);
        EXPECT_GE(left, 8) << GetParam() << " frame " << frame;
        EXPECT_GE(79 - right, 8) << GetParam() << " frame " << frame;
    }
}

TEST_P(ButtonPicture, FrameTwoIsSolidFuchsiaAndFramesZeroAndOneHoldNone) {
    for (int y = 0; y < 72; ++y) {
        for (int x = 0; x < 80; ++x) {
            ASSERT_EQ(at(image, x, y) == fuchsia, y >= 48) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Words, ButtonPicture, testing::ValuesIn(zelp::kButtonPictures));

TEST(ButtonPictures, EachCarriesItsOwnWord) {
    std::set<qint64> distinct;
    for (int n : zelp::kButtonPictures) {
        const QImage face = art::Picture(n).copy(0, 0, 80, 48);
        distinct.insert(qint64(qHashBits(face.constBits(), size_t(face.sizeInBytes()))));
    }
    EXPECT_EQ(distinct.size(), 5u);
}

// ---- tile strips ------------------------------------------------------------------------

struct Strip {
    int number;
    QRgb bodyTop;
    QRgb bodyBottom;
    QRgb lensA;
    QRgb lensB;
    QRgb outline;
};

class TileStrip : public testing::TestWithParam<Strip> {
protected:
    QImage strip = art::Picture(GetParam().number);
    QImage board = art::Picture(zelp::kBoardPicture);

    static bool inSquare(int x, int y) { return x >= 4 && x <= 43 && y >= 4 && y <= 43; }

    static double distanceFromSquare(int x, int y) {
        const double dx = std::max({4.0 - (x + 0.5), (x + 0.5) - 44.0, 0.0});
        const double dy = std::max({4.0 - (y + 0.5), (y + 0.5) - 44.0, 0.0});
        return std::hypot(dx, dy);
    }

    QRgb tile(int t, int frame, int x, int y) const {
        return at(strip, 48 * t + x, 48 * frame + y);
    }
    QRgb behind(int t, int x, int y) const {
        const zelp::Box cell = zelp::CellBox(t + 1);
        return at(board, cell.x - zelp::kBoardBox.x + x, cell.y - zelp::kBoardBox.y + y);
    }
};

TEST_P(TileStrip, HoldsNoFuchsiaAndFrameTwoIsSolidPink) {
    for (int y = 0; y < 144; ++y) {
        for (int x = 0; x < 1200; ++x) {
            const QRgb c = at(strip, x, y);
            ASSERT_NE(c, fuchsia) << x << "," << y;
            if (y >= 96) {
                ASSERT_EQ(c, hiddenTile) << x << "," << y;
            }
        }
    }
}

TEST_P(TileStrip, MarginIsThePieceOfTheBoardBehindTheField) {
    for (int t = 0; t < 25; ++t) {
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 48; ++x) {
                if (!inSquare(x, y)) {
                    ASSERT_EQ(tile(t, 0, x, y), behind(t, x, y))
                        << "tile " << t << " " << x << "," << y;
                }
            }
        }
    }
}

TEST_P(TileStrip, SquaresAreTheSameInEveryTile) {
    for (int t = 1; t < 25; ++t) {
        for (int frame : {0, 1}) {
            for (int y = 6; y < 42; ++y) {
                for (int x = 6; x < 42; ++x) {
                    ASSERT_EQ(tile(t, frame, x, y), tile(0, frame, x, y))
                        << "tile " << t << " frame " << frame << " " << x << "," << y;
                }
            }
        }
    }
}

TEST_P(TileStrip, SquareHasAPaleLensAboveAnEvenlyShadedBody) {
    const Strip& s = GetParam();
    const auto between = [](QRgb c, QRgb a, QRgb b) {
        return qRed(c) >= std::min(qRed(a), qRed(b)) - 1 &&
               qRed(c) <= std::max(qRed(a), qRed(b)) + 1 &&
               qGreen(c) >= std::min(qGreen(a), qGreen(b)) - 1 &&
               qGreen(c) <= std::max(qGreen(a), qGreen(b)) + 1 &&
               qBlue(c) >= std::min(qBlue(a), qBlue(b)) - 1 &&
               qBlue(c) <= std::max(qBlue(a), qBlue(b)) + 1;
    };
    for (int y = 4; y <= 12; ++y) {
        EXPECT_TRUE(between(tile(0, 0, 24, y), s.lensA, s.lensB)) << "lens row " << y;
    }
    for (int y = 18; y <= 43; ++y) {
        const QRgb c = tile(0, 0, 24, y);
        EXPECT_TRUE(between(c, s.bodyTop, s.bodyBottom)) << "body row " << y;
        EXPECT_EQ(tile(0, 0, 8, y), c) << "body row " << y << " is one colour across";
    }
    EXPECT_LE(channelDistance(tile(0, 0, 24, 43), s.bodyBottom), 2);
    // The lens narrows downwards: at its lowest rows it no longer reaches the square's sides.
    EXPECT_TRUE(between(tile(0, 0, 24, 15), s.lensA, s.lensB));
    EXPECT_FALSE(between(tile(0, 0, 8, 15), s.lensA, s.lensB));
}

TEST_P(TileStrip, HoverFrameAddsOnlyTheOutlineAndGlow) {
    const Strip& s = GetParam();
    for (int t = 0; t < 25; ++t) {
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 48; ++x) {
                const bool interior = x >= 6 && x <= 41 && y >= 6 && y <= 41;
                if (interior || distanceFromSquare(x, y) > 4.5) {
                    ASSERT_EQ(tile(t, 1, x, y), tile(t, 0, x, y))
                        << "tile " << t << " " << x << "," << y;
                }
            }
        }
        for (int i : {20, 24, 28}) {
            EXPECT_EQ(tile(t, 1, 4, i), s.outline);
            EXPECT_EQ(tile(t, 1, 43, i), s.outline);
            EXPECT_EQ(tile(t, 1, i, 4), s.outline);
            EXPECT_EQ(tile(t, 1, i, 43), s.outline);
            EXPECT_LE(channelDistance(tile(t, 1, 3, i), 0xFFC3BEE4), 8) << "tile " << t;
            EXPECT_LE(channelDistance(tile(t, 1, i, 44), 0xFFC3BEE4), 8) << "tile " << t;
        }
        // The glow darkens outwards, from lavender towards the background.
        for (int x = 1; x < 4; ++x) {
            EXPECT_GT(qGray(tile(t, 1, x, 24)), qGray(tile(t, 1, x - 1, 24))) << "tile " << t;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(GoldAndGreen, TileStrip,
                         testing::Values(Strip{zelp::kGoldStripPicture, 0xFFEEB817, 0xFFCD9A00,
                                               0xFFFFE79E, 0xFFFBEDC4, 0xFFFFFBF0},
                                         Strip{zelp::kGreenStripPicture, 0xFF1AD600, 0xFF16B100,
                                               0xFF9CF58F, 0xFFC5F5BE, 0xFFF0FDEE}),
                         [](const auto& p) { return "Picture" + std::to_string(p.param.number); });

// ---- at twice the device pixels --------------------------------------------------------

class FinePicture : public testing::TestWithParam<int> {
protected:
    QImage plain = art::Picture(GetParam());
    QImage fine = art::Picture(GetParam(), 2);
};

TEST_P(FinePicture, IsTwiceAsLargeAsAnOpaque32BitImageMadeOnce) {
    ASSERT_FALSE(fine.isNull());
    EXPECT_EQ(fine.size(), plain.size() * 2);
    EXPECT_EQ(fine.format(), QImage::Format_RGB32);
    EXPECT_EQ(fine.cacheKey(), art::Picture(GetParam(), 2).cacheKey());
    EXPECT_TRUE(art::Picture(GetParam(), 3).isNull());
    EXPECT_TRUE(art::Picture(GetParam(), 0).isNull());
}

// Each key colour lies on the same pixels at both scales: a pixel of the fine picture is of it
// exactly when the pixel of the plain one it lies in is.
TEST_P(FinePicture, HoldsEachKeyColourOnTheSamePixelsAsAtScaleOne) {
    std::vector<QRgb> keys = {fuchsia};
    if (GetParam() == zelp::kBoardPicture || GetParam() == zelp::kPanelPicture)
        keys.push_back(black);
    if (GetParam() == zelp::kGoldStripPicture || GetParam() == zelp::kGreenStripPicture)
        keys.push_back(hiddenTile);
    for (QRgb key : keys) {
        for (int y = 0; y < fine.height(); ++y) {
            for (int x = 0; x < fine.width(); ++x) {
                ASSERT_EQ(at(fine, x, y) == key, at(plain, x / 2, y / 2) == key)
                    << std::hex << key << std::dec << " at " << x << "," << y;
            }
        }
    }
}

TEST_P(FinePicture, IsDrawnFinerThanThePlainOneEnlarged) {
    // An enlargement repeats every pixel four times; the fine picture shades its edges anew.
    int blocksWithDetail = 0;
    for (int y = 0; y < fine.height(); y += 2) {
        for (int x = 0; x < fine.width(); x += 2) {
            const QRgb c = at(fine, x, y);
            blocksWithDetail +=
                (at(fine, x + 1, y) != c || at(fine, x, y + 1) != c || at(fine, x + 1, y + 1) != c)
                    ? 1
                    : 0;
        }
    }
    // Even the flat panel has four rounded corners.
    EXPECT_GT(blocksWithDetail, 40) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Catalogue, FinePicture, testing::ValuesIn(zelp::kPictureNumbers),
                         [](const auto& p) { return "Picture" + std::to_string(p.param); });

TEST(FineBoardAndPanel, StraightEdgesAreTheBorderTwoDevicePixelsWide) {
    for (auto [number, boxHeight] :
         {std::pair{zelp::kBoardPicture, 256}, std::pair{zelp::kPanelPicture, 112}}) {
        const QImage fine = art::Picture(number, 2);
        const int w = fine.width(), h = 2 * boxHeight;
        for (int x = 24; x < w - 24; ++x) {
            for (int y : {0, 1, h - 2, h - 1})
                EXPECT_EQ(at(fine, x, y), border) << number << ": " << x << "," << y;
            EXPECT_NE(at(fine, x, 2), border) << number << ": " << x;
            EXPECT_NE(at(fine, x, h - 3), border) << number << ": " << x;
        }
        for (int y = 24; y < h - 24; ++y) {
            for (int x : {0, 1, w - 2, w - 1})
                EXPECT_EQ(at(fine, x, y), border) << number << ": " << x << "," << y;
            EXPECT_NE(at(fine, 2, y), border) << number << ": " << y;
            EXPECT_NE(at(fine, w - 3, y), border) << number << ": " << y;
        }
    }
}

TEST(FineBoardAndPanel, NoPixelInsideTheShapeIsBlendedTowardsBlack) {
    for (int number : {zelp::kBoardPicture, zelp::kPanelPicture}) {
        const QImage fine = art::Picture(number, 2);
        for (int y = 0; y < fine.height(); ++y) {
            for (int x = 0; x < fine.width(); ++x) {
                const QRgb c = at(fine, x, y);
                if (c == black)
                    continue;
                ASSERT_TRUE(qRed(c) >= qRed(panel) && qGreen(c) >= qGreen(panel) &&
                            qBlue(c) >= qBlue(panel))
                    << number << ": " << x << "," << y;
            }
        }
    }
}

TEST(FineTileStrips, MarginIsTheFineBoardAndTheHoverOutlineTwoDevicePixelsWide) {
    const QImage board = art::Picture(zelp::kBoardPicture, 2);
    for (auto [number, outline] : {std::pair{zelp::kGoldStripPicture, QRgb(0xFFFFFBF0)},
                                   std::pair{zelp::kGreenStripPicture, QRgb(0xFFF0FDEE)}}) {
        const QImage strip = art::Picture(number, 2);
        for (int t = 0; t < 25; ++t) {
            const zelp::Box cell = zelp::CellBox(t + 1);
            const int bx = 2 * (cell.x - zelp::kBoardBox.x), by = 2 * (cell.y - zelp::kBoardBox.y);
            for (int y = 0; y < 96; ++y) {
                for (int x = 0; x < 96; ++x) {
                    const bool inSquare = x >= 8 && x < 88 && y >= 8 && y < 88;
                    if (!inSquare) {
                        ASSERT_EQ(at(strip, 96 * t + x, y), at(board, bx + x, by + y))
                            << number << " tile " << t << " " << x << "," << y;
                    }
                }
            }
            // Frame 1: the outline on the square's outermost window pixel, all round.
            for (int i : {40, 48, 56}) {
                for (int edge : {8, 9, 86, 87}) {
                    EXPECT_EQ(at(strip, 96 * t + edge, 96 + i), outline) << t << " " << edge;
                    EXPECT_EQ(at(strip, 96 * t + i, 96 + edge), outline) << t << " " << edge;
                }
                for (int inside : {10, 85}) {
                    EXPECT_NE(at(strip, 96 * t + inside, 96 + i), outline) << t << " " << inside;
                    EXPECT_NE(at(strip, 96 * t + i, 96 + inside), outline) << t << " " << inside;
                }
            }
        }
    }
}

} // namespace
