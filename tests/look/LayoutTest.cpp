// Pins the window's geometry, picture numbers, words and colours: every other test and the
// program itself take them from the layout, so this is where a changed number shows.
#include "Layout.h"

#include <gtest/gtest.h>

#include <string_view>

namespace zelp {
namespace {

// Boxes are x, y, width and height. The board fills the right 256 px of the 360 px window (104 +
// 256 = 360), and the three buttons stand 28 px apart.
TEST(Layout, WindowAndPanelsHaveTheirBoxes) {
    EXPECT_EQ(kWindowWidth, 360);
    EXPECT_EQ(kWindowHeight, 256);
    EXPECT_EQ(kPanelBox, (Box{0, 24, 96, 112}));
    EXPECT_EQ(kBoardBox, (Box{104, 0, 256, 256}));
    EXPECT_EQ(kUpperButtonBox, (Box{8, 48, 80, 24}));
    EXPECT_EQ(kMiddleButtonBox, (Box{8, 76, 80, 24}));
    EXPECT_EQ(kLowerButtonBox, (Box{8, 104, 80, 24}));
}

// Field k sits at row (k - 1) / 5 and column (k - 1) % 5 on a 48 px grid starting 8 px into the
// board. Its target lies 4 px further in and is 40 wide and 41 high. Field 25 gives x = 112 + 192
// = 304 and y = 8 + 192 = 200.
TEST(Layout, CellsAndTargetsFollowTheFieldNumber) {
    for (int k = 1; k <= kFields; ++k) {
        const int r = (k - 1) / 5, c = (k - 1) % 5;
        EXPECT_EQ(CellBox(k), (Box{112 + 48 * c, 8 + 48 * r, 48, 48})) << k;
        EXPECT_EQ(CellBox(r, c), CellBox(k)) << k;
        EXPECT_EQ(TargetBox(k), (Box{116 + 48 * c, 12 + 48 * r, 40, 41})) << k;
        EXPECT_EQ(TargetBox(r, c), TargetBox(k)) << k;
    }
    EXPECT_EQ(CellBox(25), (Box{304, 200, 48, 48})) << "the last cell ends 8 px inside the board";
}

// The rows follow kPictureNumbers in order. Pictures 1, 2, 21 and 22 carry no word, and numbers in
// the gaps between them are not pictures.
TEST(Layout, PicturesAreNumberedAndButtonsCarryTheirWords) {
    struct Row {
        int number;
        std::string_view word;
    };
    const Row rows[] = {
        {1, ""},         {2, ""},         {11, "Starten"},          {12, "Anleitung"},
        {13, "Beenden"}, {14, "Mischen"}, {15, "Hauptmen\xc3\xbc"}, {21, ""},
        {22, ""}};
    ASSERT_EQ(std::size(kPictureNumbers), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(kPictureNumbers[i], rows[i].number);
        EXPECT_TRUE(IsPictureNumber(rows[i].number));
        EXPECT_EQ(ButtonWord(rows[i].number), rows[i].word) << rows[i].number;
    }
    for (int n : {-1, 0, 3, 10, 16, 20, 23, 100})
        EXPECT_FALSE(IsPictureNumber(n)) << n;
    EXPECT_EQ(kGoldStripPicture, 21);
    EXPECT_EQ(kGreenStripPicture, 22);
}

// Both colours are pinned as whole 32-bit values, so a change to any part of either one fails
// here.
TEST(Layout, KeyAndBorderColours) {
    EXPECT_EQ(kColourKey, 0xFFFF00FFu);
    EXPECT_EQ(kBorderColour, 0xFFBAB1FFu);
}

} // namespace
} // namespace zelp
