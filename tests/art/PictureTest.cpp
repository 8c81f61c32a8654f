// Checks the carried pictures against the catalogue: sizes, frames and the exact key colours.
#include "Art.h"
#include "Layout.h"
#include "QtPrinting.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The colour outside the rounded board and panel shapes, and in the eight rows below the panel,
// that is keyed out when drawn.
constexpr QRgb black = 0xFF000000;
constexpr QRgb border = zelp::kBorderColour;
// The flat panel colour; it is also the lowest value each channel may take inside the board and
// panel shapes.
constexpr QRgb panel = 0xFF120094;
// The exact colour at the board gradient's middle.
constexpr QRgb boardCentre = 0xFF573FFF;
constexpr QRgb fuchsia = zelp::kColourKey;
// The colour that fills every pixel of a strip's third frame.
constexpr QRgb hiddenTile = 0xFFFF0080;

// The largest absolute difference of the red, green and blue channels, with alpha ignored; e.g.
// (10,20,30) against (13,18,30) gives 3.
int channelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// Forces the alpha byte to 255 so that a read pixel compares equal to the opaque constants above
// whatever alpha the image stores.
QRgb at(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xFF000000;
}

// The picture sizes the layout gives. The panel picture reaches eight rows of key black below
// its box; a button picture stacks its frames a button high; a strip holds one tile per field
// side by side, each a cell wide with its frames stacked a cell high.
constexpr zelp::Box boardBox = zelp::kBoardBox;
constexpr zelp::Box panelBox = zelp::kPanelBox;
// The panel picture is its box height plus the eight key-black rows checked in SidePanel.
constexpr int panelPictureHeight = panelBox.h + 8;
constexpr int buttonW = zelp::kButtonWidth;
constexpr int buttonH = zelp::kButtonHeight;
// Frames 0, 1 and 2 sit one above the other, so frame f starts at row f * buttonH.
constexpr int buttonPictureHeight = zelp::kFrames * buttonH;
constexpr int tileSize = zelp::kCellSize;
// Tile t of a strip starts at column t * tileSize, and its frame f starts at row f * tileSize.
constexpr int stripWidth = zelp::kFields * tileSize;
constexpr int stripHeight = zelp::kFrames * tileSize;

// A tile's coloured square covers the same pixels as the target that takes the cell's clicks;
// first and last row and column.
constexpr int squareFirst = zelp::kTargetInset;
// Inclusive bounds, hence the minus one: an inset i and a width n give rows and columns i through
// i + n - 1.
constexpr int squareLast = zelp::kTargetInset + zelp::kTargetWidth - 1;
// The middle column and row of a tile, rounded down for odd sizes.
constexpr int tileMiddle = tileSize / 2;

// ---- sizes and frames -------------------------------------------------------------------

struct Layout {
    // The catalogue number passed to art::Picture.
    int number;
    int width;
    int height;
    // How many equal-height frames are stacked in the picture.
    int frames;
};

class PictureLayout : public testing::TestWithParam<Layout> {};

// Each picture must be exactly its layout size in the opaque 32-bit format, and its height must
// divide evenly into its frames.
TEST_P(PictureLayout, HasItsSizeAsAnOpaque32BitImage) {
    const Layout& l = GetParam();
    const QImage image = art::Picture(l.number);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(l.width, l.height));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.height() % l.frames, 0);
}

// Equal cache keys mean that both calls return the same shared image data rather than two separate
// decodes.
TEST_P(PictureLayout, RepeatedCallsShareOneDecodedImage) {
    const int n = GetParam().number;
    EXPECT_EQ(art::Picture(n).cacheKey(), art::Picture(n).cacheKey());
}

// One entry for every picture in the catalogue, each named after its number.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, PictureLayout,
    testing::Values(Layout{zelp::kBoardPicture, boardBox.w, boardBox.h, 1},
                    Layout{zelp::kPanelPicture, panelBox.w, panelPictureHeight, 1},
                    Layout{zelp::kStartPicture, buttonW, buttonPictureHeight, zelp::kFrames},
                    Layout{zelp::kInstructionsPicture, buttonW, buttonPictureHeight, zelp::kFrames},
                    Layout{zelp::kQuitPicture, buttonW, buttonPictureHeight, zelp::kFrames},
                    Layout{zelp::kShufflePicture, buttonW, buttonPictureHeight, zelp::kFrames},
                    Layout{zelp::kMainMenuPicture, buttonW, buttonPictureHeight, zelp::kFrames},
                    Layout{zelp::kGoldStripPicture, stripWidth, stripHeight, zelp::kFrames},
                    Layout{zelp::kGreenStripPicture, stripWidth, stripHeight, zelp::kFrames}),
    [](const auto& p) { return "Picture" + std::to_string(p.param.number); });

TEST(Picture, IsNullForNumbersOutsideTheCatalogue) {
    // Zero and negative numbers must give a null image too, as well as gaps and numbers past the
    // catalogue.
    for (int n : {-1, 0, 3, 10, 16, 20, 23, 100}) {
        EXPECT_TRUE(art::Picture(n).isNull()) << "picture " << n;
    }
}

// ---- the keyed rounded shapes, pictures 1 and 2 -----------------------------------------

struct KeyedShape {
    int number;
    // The height of the rounded shape itself; for the panel it stops above the black rows, which
    // are not part of the shape.
    int boxHeight;
};

// Members initialise in declaration order, so image is loaded before w reads its width.
class KeyedPicture : public testing::TestWithParam<KeyedShape> {
protected:
    QImage image = art::Picture(GetParam().number);
    int w = image.width();
    int h = GetParam().boxHeight;
    // The corner arc radius in window pixels that these checks assume.
    static constexpr double radius = 10;

    // Distance of a pixel centre from the nearest corner arc's centre, or a negative number
    // for pixels outside the corner squares.
    double cornerDistance(int x, int y) const {
        // A pixel centre less than radius from the left edge takes the arc centre at radius, and
        // one less than radius from the right takes w - radius; otherwise -1. With w = 100: x = 3
        // gives 10, x = 95 gives 90, x = 50 gives -1.
        const double cx = x + 0.5 < radius ? radius : (x + 0.5 > w - radius ? w - radius : -1);
        const double cy = y + 0.5 < radius ? radius : (y + 0.5 > h - radius ? h - radius : -1);
        // Only a pixel that lies in both a corner column band and a corner row band is in a corner
        // square.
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
    // The picture's own last row; for the panel this row lies in the black rows below its box.
    EXPECT_EQ(at(image, 0, image.height() - 1), black);
}

// The runs start 12 pixels in from each end to clear the radius-10 arcs; a border on row or column
// 0 but not on row or column 1 makes the border exactly one pixel thick.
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

// Pixels within 0.75 of the arc are left unchecked because smoothing may go either way there; the
// -1 from cornerDistance falls in the second branch, so no pixel outside the corner squares may be
// black.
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
    // This scans the whole image, so the panel's black rows below its box are covered and skipped
    // by the continue.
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
                         testing::Values(KeyedShape{zelp::kBoardPicture, boardBox.h},
                                         KeyedShape{zelp::kPanelPicture, panelBox.h}),
                         [](const auto& p) { return "Picture" + std::to_string(p.param.number); });

// The gradient's middle and the distance it reaches, in window pixels from the board's corner.
constexpr int gradientMiddle = 128;
// At this distance from the middle the gradient has fallen to the flat panel colour.
constexpr int gradientReach = 128;

TEST(BoardBackground, CentreIsTheLightBlue) {
    const QImage board = art::Picture(zelp::kBoardPicture);
    // The four pixels around the middle point, on both sides of 128, must be exactly the centre
    // colour.
    for (int y : {gradientMiddle - 1, gradientMiddle}) {
        for (int x : {gradientMiddle - 1, gradientMiddle}) {
            EXPECT_EQ(at(board, x, y), boardCentre) << x << "," << y;
        }
    }
}

TEST(BoardBackground, IsFlatPanelBlueBeyondTheGradientsReach) {
    const QImage board = art::Picture(zelp::kBoardPicture);
    int checked = 0;
    // This skips the two outer rows and columns, the 12-pixel corner squares, and a one-pixel band
    // beyond the gradient's reach, where rounding may not yet have settled.
    for (int y = 2; y < boardBox.h - 2; ++y) {
        for (int x = 2; x < boardBox.w - 2; ++x) {
            const bool nearCorner =
                std::min(x, boardBox.w - 1 - x) < 12 && std::min(y, boardBox.h - 1 - y) < 12;
            if (!nearCorner && std::hypot(x + 0.5 - gradientMiddle, y + 0.5 - gradientMiddle) >
                                   gradientReach + 1) {
                EXPECT_EQ(at(board, x, y), panel) << x << "," << y;
                ++checked;
            }
        }
    }
    // More than 1000 checked pixels ensures the loop really tested a flat area and did not pass
    // with nothing checked.
    EXPECT_GT(checked, 1000);
}

TEST(BoardBackground, GradientFallsLinearlyWithTheDistance) {
    const QImage board = art::Picture(zelp::kBoardPicture);
    // halfway lies half the reach to the right of the middle; a linear fall puts it within 2 per
    // channel of the mean of the centre and panel colours, averaged channel by channel with
    // integer division.
    const int m = gradientMiddle, half = gradientReach / 2;
    const QRgb halfway = at(board, m + half, m);
    const QRgb mean =
        qRgb((qRed(boardCentre) + qRed(panel)) / 2, (qGreen(boardCentre) + qGreen(panel)) / 2,
             (qBlue(boardCentre) + qBlue(panel)) / 2);
    EXPECT_LE(channelDistance(halfway, mean), 2);
    // The same distance in another direction gives the same colour.
    EXPECT_EQ(at(board, m, m - half - 1), at(board, m - half - 1, m));
    // Moving right along the middle row no channel may rise, so the colour only falls away from
    // the middle out to the border.
    for (int x = m + 1; x < boardBox.w - 2; ++x) {
        const QRgb inner = at(board, x - 1, m);
        const QRgb outer = at(board, x, m);
        EXPECT_LE(qRed(outer), qRed(inner)) << x;
        EXPECT_LE(qGreen(outer), qGreen(inner)) << x;
        EXPECT_LE(qBlue(outer), qBlue(inner)) << x;
    }
}

TEST(SidePanel, IsFlatInsideWithEightBlackRowsBelow) {
    const QImage panelPicture = art::Picture(zelp::kPanelPicture);
    ASSERT_EQ(panelPicture.height(), panelPictureHeight);
    // Every pixel in the eight rows below the box is key black.
    for (int y = panelBox.h; y < panelPictureHeight; ++y) {
        for (int x = 0; x < panelBox.w; ++x) {
            EXPECT_EQ(at(panelPicture, x, y), black) << x << "," << y;
        }
    }
    // Away from the border and the 12-pixel corners, the inside of the panel is exactly the flat
    // panel colour.
    for (int y = 12; y < panelBox.h - 12; ++y) {
        for (int x = 1; x < panelBox.w - 1; ++x) {
            EXPECT_EQ(at(panelPicture, x, y), panel) << x << "," << y;
        }
    }
}

// ---- buttons ----------------------------------------------------------------------------

class ButtonPicture : public testing::TestWithParam<int> {
protected:
    // The parameter is a button picture number taken from kButtonPictures.
    QImage image = art::Picture(GetParam());

    // The bounding rectangle, in frame-local coordinates, of every pixel exactly equal to ink in
    // the given frame; uniting with an empty QRect yields the other rectangle, so no match leaves
    // it empty.
    QRect inkBox(int frame, QRgb ink) const {
        QRect box;
        for (int y = 0; y < buttonH; ++y) {
            for (int x = 0; x < buttonW; ++x) {
                if (at(image, x, buttonH * frame + y) == ink) {
                    box |= QRect(x, y, 1, 1);
                }
            }
        }
        return box;
    }
};

// All four corners of frames 0 and 1 show the panel colour behind the rounded face, while (3, 3)
// and the middle of the top row must already be the face.
TEST_P(ButtonPicture, CornersOutsideTheFaceAreThePanelBlue) {
    for (int frame : {0, 1}) {
        const int top = buttonH * frame;
        EXPECT_EQ(at(image, 0, top), panel) << frame;
        EXPECT_EQ(at(image, buttonW - 1, top), panel) << frame;
        EXPECT_EQ(at(image, 0, top + buttonH - 1), panel) << frame;
        EXPECT_EQ(at(image, buttonW - 1, top + buttonH - 1), panel) << frame;
        EXPECT_NE(at(image, 3, top + 3), panel) << frame;
        EXPECT_NE(at(image, buttonW / 2, top), panel) << frame;
    }
}

TEST_P(ButtonPicture, FrameZeroIsBlueAndLighterAtTheTop) {
    // Rows 5 and 16 of frame 0 in column 3, beside the word, sample the face's shading.
    const QRgb upper = at(image, 3, 5);
    const QRgb lower = at(image, 3, 16);
    // Blue leads red by more than 100, and a higher qGray above makes the face lighter at the top.
    EXPECT_GT(qBlue(lower), qRed(lower) + 100);
    EXPECT_GT(qGray(upper), qGray(lower));
    EXPECT_LE(channelDistance(lower, 0xFF1047EE), 24);
}

TEST_P(ButtonPicture, FrameOneIsOrangeAndLighterAtTheTop) {
    const QRgb upper = at(image, 3, buttonH + 5);
    const QRgb lower = at(image, 3, buttonH + 16);
    EXPECT_GT(qRed(lower), qGreen(lower));
    EXPECT_GT(qGreen(lower), qBlue(lower));
    EXPECT_GT(qGray(upper), qGray(lower));
    EXPECT_LE(channelDistance(lower, 0xFFED500D), 24);
}

TEST_P(ButtonPicture, WordIsWhiteInFrameZeroAndOutlinedBlackInFrameOneCentred) {
    // Word pixels are exactly white in frame 0 and exactly black in frame 1.
    const QRect white = inkBox(0, 0xFFFFFFFF);
    const QRect dark = inkBox(1, black);
    ASSERT_FALSE(white.isEmpty());
    ASSERT_FALSE(dark.isEmpty());
    EXPECT_GE(white.width(), 30);
    for (const QRect& box : {white, dark}) {
        // The gaps to the left and right edges may differ by at most 3 pixels, and those to the
        // top and bottom by at most 5; e.g. left 10 and right gap 12 give 2, which passes.
        EXPECT_LE(std::abs(box.left() - (buttonW - 1 - box.right())), 3) << GetParam();
        EXPECT_LE(std::abs(box.top() - (buttonH - 1 - box.bottom())), 5) << GetParam();
    }
    // The white outline hugs the black word in the hover frame: coming from either side
    // along any row through the word, the first pixel that is not the face is white-ish.
    for (int y = dark.top(); y <= dark.bottom(); ++y) {
        for (int step : {1, -1}) {
            // The scan starts two pixels in from the edge to avoid the rim, and takes the face
            // colour there in the same row.
            const int start = step > 0 ? 2 : buttonW - 3;
            const QRgb face = at(image, start, buttonH + y);
            for (int x = start; x >= 0 && x < buttonW; x += step) {
                const QRgb c = at(image, x, buttonH + y);
                // The first pixel more than 40 from the face ends the scan, and it must be lighter
                // than the face: the white outline met before the black letter.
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
    // The row through the centre of the black word's box, moved down into frame 1.
    const int row = buttonH + dark.center().y();
    const QRgb face = at(image, 2, row);
    // A column counts as dark when any pixel in the word's rows has a qGray below 80, that is, it
    // holds part of a letter.
    const auto darkColumn = [&](int x) {
        for (int y = dark.top(); y <= dark.bottom(); ++y) {
            if (qGray(at(image, x, buttonH + y)) < 80)
                return true;
        }
        return false;
    };
    // Counts runs of two or more columns with no letter in them.
    int gaps = 0;
    for (int x = dark.left(); x <= dark.right(); ++x) {
        if (darkColumn(x))
            continue;
        bool notWhite = false;
        const int start = x;
        // Extends the run while columns hold no letter; notWhite turns true as soon as the middle
        // row is within 40 grey levels of the face. The dark column that ends the run is then
        // stepped past by the outer ++x.
        for (; x <= dark.right() && !darkColumn(x); ++x)
            notWhite = notWhite || qGray(at(image, x, row)) <= qGray(face) + 40;
        // A single column may be a letter's own contour beside its stem.
        if (x - start < 2)
            continue;
        EXPECT_TRUE(notWhite) << GetParam() << ": columns " << start << ".." << x - 1;
        ++gaps;
    }
    // At least three such gaps shows the letters are outlined separately rather than set on one
    // white patch.
    EXPECT_GE(gaps, 3) << GetParam();
}

// The columns a frame's word covers, its outline in the hover frame included: where a row
// leaves the face's own colour, which changes only downwards away from the rim.
std::pair<int, int> wordColumns(const QImage& image, int frame) {
    // left starts past the right edge and right before the left, so a frame with no word returns
    // (buttonW, -1).
    int left = buttonW, right = -1;
    for (int y = 3; y < buttonH - 3; ++y) {
        // The face colour is sampled in column 3 of each row, because the face changes only from
        // top to bottom.
        const QRgb face = at(image, 3, buttonH * frame + y);
        for (int x = 3; x < buttonW - 3; ++x) {
            if (channelDistance(at(image, x, buttonH * frame + y), face) > 40) {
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
        EXPECT_GE(buttonW - 1 - right, 8) << GetParam() << " frame " << frame;
    }
}

// Pixels are fuchsia exactly in frame 2, from row 2 * buttonH down; the assert stops at the first
// mismatch instead of reporting every pixel.
TEST_P(ButtonPicture, FrameTwoIsSolidFuchsiaAndFramesZeroAndOneHoldNone) {
    for (int y = 0; y < buttonPictureHeight; ++y) {
        for (int x = 0; x < buttonW; ++x) {
            ASSERT_EQ(at(image, x, y) == fuchsia, y >= 2 * buttonH) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Words, ButtonPicture, testing::ValuesIn(zelp::kButtonPictures));

// Hashes frames 0 and 1 of each button; identical pictures hash alike and merge in the set, which
// leaves it smaller than the list.
TEST(ButtonPictures, EachCarriesItsOwnWord) {
    std::set<qint64> distinct;
    for (int n : zelp::kButtonPictures) {
        const QImage face = art::Picture(n).copy(0, 0, buttonW, 2 * buttonH);
        distinct.insert(qint64(qHashBits(face.constBits(), size_t(face.sizeInBytes()))));
    }
    EXPECT_EQ(distinct.size(), std::size(zelp::kButtonPictures));
}

// ---- tile strips ------------------------------------------------------------------------

struct Strip {
    int number;
    // The expected colours of the square's body at its top and bottom, the two lens colours, and
    // the hover outline.
    QRgb bodyTop;
    QRgb bodyBottom;
    QRgb lensA;
    QRgb lensB;
    QRgb outline;
};

class TileStrip : public testing::TestWithParam<Strip> {
protected:
    // board is the scale-one board picture; the strip margins are compared against it.
    QImage strip = art::Picture(GetParam().number);
    QImage board = art::Picture(zelp::kBoardPicture);

    // Inclusive test against the square's first and last row and column.
    static bool inSquare(int x, int y) {
        return x >= squareFirst && x <= squareLast && y >= squareFirst && y <= squareLast;
    }

    // The distance from the pixel centre to the square, zero inside; squareLast + 1 is the far
    // edge of the last pixel, so a pixel two columns left of squareFirst gives dx = 1.5.
    static double distanceFromSquare(int x, int y) {
        const double dx = std::max({squareFirst - (x + 0.5), (x + 0.5) - (squareLast + 1), 0.0});
        const double dy = std::max({squareFirst - (y + 0.5), (y + 0.5) - (squareLast + 1), 0.0});
        return std::hypot(dx, dy);
    }

    // Tile t lies t cells to the right, and frame f lies f cells down.
    QRgb tile(int t, int frame, int x, int y) const {
        return at(strip, tileSize * t + x, tileSize * frame + y);
    }
    QRgb behind(int t, int x, int y) const {
        // CellBox is called with t + 1; subtracting the board box origin turns window coordinates
        // into board-picture coordinates.
        const zelp::Box cell = zelp::CellBox(t + 1);
        return at(board, cell.x - boardBox.x + x, cell.y - boardBox.y + y);
    }
};

// No pixel may be fuchsia, so keying that colour out cannot cut holes in a tile; every pixel from
// row 2 * tileSize down is the hidden-tile pink.
TEST_P(TileStrip, HoldsNoFuchsiaAndFrameTwoIsSolidPink) {
    ASSERT_EQ(strip.size(), QSize(stripWidth, stripHeight));
    for (int y = 0; y < stripHeight; ++y) {
        for (int x = 0; x < stripWidth; ++x) {
            const QRgb c = at(strip, x, y);
            ASSERT_NE(c, fuchsia) << x << "," << y;
            if (y >= 2 * tileSize) {
                ASSERT_EQ(c, hiddenTile) << x << "," << y;
            }
        }
    }
}

// In frame 0, every pixel outside the square equals the board pixel at the same window position,
// so a tile drawn on its cell matches the board around it.
TEST_P(TileStrip, MarginIsThePieceOfTheBoardBehindTheField) {
    for (int t = 0; t < zelp::kFields; ++t) {
        for (int y = 0; y < tileSize; ++y) {
            for (int x = 0; x < tileSize; ++x) {
                if (!inSquare(x, y)) {
                    ASSERT_EQ(tile(t, 0, x, y), behind(t, x, y))
                        << "tile " << t << " " << x << "," << y;
                }
            }
        }
    }
}

// Only squareFirst + 2 through squareLast - 2 is compared, leaving out the square's edge pixels,
// which are not required to match across tiles.
TEST_P(TileStrip, SquaresAreTheSameInEveryTile) {
    for (int t = 1; t < zelp::kFields; ++t) {
        for (int frame : {0, 1}) {
            for (int y = squareFirst + 2; y < squareLast - 1; ++y) {
                for (int x = squareFirst + 2; x < squareLast - 1; ++x) {
                    ASSERT_EQ(tile(t, frame, x, y), tile(0, frame, x, y))
                        << "tile " << t << " frame " << frame << " " << x << "," << y;
                }
            }
        }
    }
}

TEST_P(TileStrip, SquareHasAPaleLensAboveAnEvenlyShadedBody) {
    const Strip& s = GetParam();
    // Each channel must lie between the two colours' values, with one level of slack on either
    // side.
    const auto between = [](QRgb c, QRgb a, QRgb b) {
        return qRed(c) >= std::min(qRed(a), qRed(b)) - 1 &&
               qRed(c) <= std::max(qRed(a), qRed(b)) + 1 &&
               qGreen(c) >= std::min(qGreen(a), qGreen(b)) - 1 &&
               qGreen(c) <= std::max(qGreen(a), qGreen(b)) + 1 &&
               qBlue(c) >= std::min(qBlue(a), qBlue(b)) - 1 &&
               qBlue(c) <= std::max(qBlue(a), qBlue(b)) + 1;
    };
    // Rows 4 to 12 of the middle column lie in the lens, and rows 18 to the square's last row lie
    // in the body.
    for (int y = 4; y <= 12; ++y) {
        EXPECT_TRUE(between(tile(0, 0, tileMiddle, y), s.lensA, s.lensB)) << "lens row " << y;
    }
    for (int y = 18; y <= squareLast; ++y) {
        const QRgb c = tile(0, 0, tileMiddle, y);
        EXPECT_TRUE(between(c, s.bodyTop, s.bodyBottom)) << "body row " << y;
        // Column 8 matching the middle column shows that the body has no shading from side to
        // side.
        EXPECT_EQ(tile(0, 0, 8, y), c) << "body row " << y << " is one colour across";
    }
    // The body ends within 2 per channel of its bottom colour.
    EXPECT_LE(channelDistance(tile(0, 0, tileMiddle, squareLast), s.bodyBottom), 2);
    // The lens narrows downwards: at its lowest rows it no longer reaches the square's sides.
    EXPECT_TRUE(between(tile(0, 0, tileMiddle, 15), s.lensA, s.lensB));
    EXPECT_FALSE(between(tile(0, 0, 8, 15), s.lensA, s.lensB));
}

TEST_P(TileStrip, HoverFrameAddsOnlyTheOutlineAndGlow) {
    const Strip& s = GetParam();
    for (int t = 0; t < zelp::kFields; ++t) {
        for (int y = 0; y < tileSize; ++y) {
            for (int x = 0; x < tileSize; ++x) {
                // interior leaves out a two-pixel band inside the square's edge, and pixels more
                // than 4.5 from the square lie beyond the glow; only the band between may change
                // in the hover frame.
                const bool interior = x >= squareFirst + 2 && x <= squareLast - 2 &&
                                      y >= squareFirst + 2 && y <= squareLast - 2;
                if (interior || distanceFromSquare(x, y) > 4.5) {
                    ASSERT_EQ(tile(t, 1, x, y), tile(t, 0, x, y))
                        << "tile " << t << " " << x << "," << y;
                }
            }
        }
        // Three samples along each side: the middle, and 4 pixels to either side of it.
        for (int i : {tileMiddle - 4, tileMiddle, tileMiddle + 4}) {
            EXPECT_EQ(tile(t, 1, squareFirst, i), s.outline);
            EXPECT_EQ(tile(t, 1, squareLast, i), s.outline);
            EXPECT_EQ(tile(t, 1, i, squareFirst), s.outline);
            EXPECT_EQ(tile(t, 1, i, squareLast), s.outline);
            // The pixel just outside the left side and the one just below the bottom must be
            // within 8 per channel of the given colour.
            EXPECT_LE(channelDistance(tile(t, 1, squareFirst - 1, i), 0xFFC3BEE4), 8)
                << "tile " << t;
            EXPECT_LE(channelDistance(tile(t, 1, i, squareLast + 1), 0xFFC3BEE4), 8)
                << "tile " << t;
        }
        // The glow darkens outwards, from lavender towards the background.
        for (int x = 1; x < squareFirst; ++x) {
            EXPECT_GT(qGray(tile(t, 1, x, tileMiddle)), qGray(tile(t, 1, x - 1, tileMiddle)))
                << "tile " << t;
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
    // The same picture drawn at two device pixels per window pixel.
    QImage fine = art::Picture(GetParam(), 2);
};

// The scale-2 picture must be exactly twice the size, opaque 32-bit, and cached; scales 3 and 0
// give null images.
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
    // Fuchsia is checked in every picture, key black only in the board and panel, and the
    // hidden-tile pink only in the strips.
    std::vector<QRgb> keys = {fuchsia};
    if (GetParam() == zelp::kBoardPicture || GetParam() == zelp::kPanelPicture)
        keys.push_back(black);
    if (GetParam() == zelp::kGoldStripPicture || GetParam() == zelp::kGreenStripPicture)
        keys.push_back(hiddenTile);
    for (QRgb key : keys) {
        for (int y = 0; y < fine.height(); ++y) {
            for (int x = 0; x < fine.width(); ++x) {
                // x / 2 and y / 2 give the plain pixel that a fine pixel lies in; e.g. fine (7, 4)
                // lies in plain (3, 2).
                ASSERT_EQ(at(fine, x, y) == key, at(plain, x / 2, y / 2) == key)
                    << std::hex << key << std::dec << " at " << x << "," << y;
            }
        }
    }
}

TEST_P(FinePicture, IsDrawnFinerThanThePlainOneEnlarged) {
    // An enlargement repeats every pixel four times; the fine picture shades its edges anew.
    int blocksWithDetail = 0;
    // Walks the 2x2 blocks; a block counts when any of its pixels differs from its top-left one,
    // which never happens in a plain enlargement.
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
    // The scale-one edge checks with every distance doubled: the border is two device pixels
    // thick, and 24 clears the corners.
    for (auto [number, boxHeight] :
         {std::pair{zelp::kBoardPicture, boardBox.h}, std::pair{zelp::kPanelPicture, panelBox.h}}) {
        const QImage fine = art::Picture(number, 2);
        // h is the doubled box height, so the panel's black rows below its box are not included.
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
    // Any pixel that is not key black must have every channel at least the panel's, at scale 2 as
    // well.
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
        // A tile and its square's first and last device pixel, at two per window pixel.
        constexpr int fineTile = 2 * tileSize;
        // Window pixel s covers device pixels 2s and 2s + 1, so last is the second device pixel of
        // the square's last window pixel.
        constexpr int first = 2 * squareFirst, last = 2 * squareLast + 1;
        for (int t = 0; t < zelp::kFields; ++t) {
            const zelp::Box cell = zelp::CellBox(t + 1);
            // The tile's top-left corner in the fine board picture, from its cell's offset in the
            // board doubled.
            const int bx = 2 * (cell.x - boardBox.x), by = 2 * (cell.y - boardBox.y);
            for (int y = 0; y < fineTile; ++y) {
                for (int x = 0; x < fineTile; ++x) {
                    const bool inSquare = x >= first && x <= last && y >= first && y <= last;
                    if (!inSquare) {
                        ASSERT_EQ(at(strip, fineTile * t + x, y), at(board, bx + x, by + y))
                            << number << " tile " << t << " " << x << "," << y;
                    }
                }
            }
            // Frame 1: the outline on the square's outermost window pixel, all round.
            for (int i : {2 * tileMiddle - 8, 2 * tileMiddle, 2 * tileMiddle + 8}) {
                for (int edge : {first, first + 1, last - 1, last}) {
                    EXPECT_EQ(at(strip, fineTile * t + edge, fineTile + i), outline)
                        << t << " " << edge;
                    EXPECT_EQ(at(strip, fineTile * t + i, fineTile + edge), outline)
                        << t << " " << edge;
                }
                // The device pixels just inside the outline differ from it, so the outline is
                // exactly one window pixel wide.
                for (int inside : {first + 2, last - 2}) {
                    EXPECT_NE(at(strip, fineTile * t + inside, fineTile + i), outline)
                        << t << " " << inside;
                    EXPECT_NE(at(strip, fineTile * t + i, fineTile + inside), outline)
                        << t << " " << inside;
                }
            }
        }
    }
}

} // namespace
