// Where everything sits in the window, which picture is which and the colours they are keyed
// with: the one record the window, the art generator and the tests all read.
#pragma once

#include "Board.h"
#include "PictureNumbers.h"

#include <cstdint>
#include <string_view>

namespace zelp {

// A rectangle in window pixels: left, top, width, height.
struct Box {
    int x;
    int y;
    int w;
    int h;

    constexpr bool operator==(const Box&) const = default;
};

inline constexpr int kWindowWidth = 360;
inline constexpr int kWindowHeight = 256;

// The board square (picture 1) on the right and the side panel (picture 2) on the left; the
// panel picture is taller than its box, and the rows below the box stay unshown.
inline constexpr Box kBoardBox{104, 0, 256, 256};
inline constexpr Box kPanelBox{0, 24, 96, 112};

// The three buttons on the panel, top to bottom; each picture's face and hover frame are one
// button high.
inline constexpr int kButtonWidth = 80;
inline constexpr int kButtonHeight = 24;
inline constexpr Box kUpperButtonBox{8, 48, kButtonWidth, kButtonHeight};
inline constexpr Box kMiddleButtonBox{8, 76, kButtonWidth, kButtonHeight};
inline constexpr Box kLowerButtonBox{8, 104, kButtonWidth, kButtonHeight};

// The cells lie 8 px inside the board square, 48 px apart with no gap. The target that takes a
// cell's clicks sits 4 px in from the cell's corner, over the coloured square alone, and reaches
// one row lower than it is wide.
inline constexpr int kCellSize = 48;
inline constexpr int kCellMargin = 8;
inline constexpr int kTargetInset = 4;
inline constexpr int kTargetWidth = 40;
inline constexpr int kTargetHeight = 41;

constexpr int FieldRow(int k) {
    return (k - 1) / kSide;
}

constexpr int FieldColumn(int k) {
    return (k - 1) % kSide;
}

// Row and column count from 0 at the top left.
constexpr Box CellBox(int row, int column) {
    return {kBoardBox.x + kCellMargin + kCellSize * column,
            kBoardBox.y + kCellMargin + kCellSize * row, kCellSize, kCellSize};
}

// Field k of 1..25.
constexpr Box CellBox(int k) {
    return CellBox(FieldRow(k), FieldColumn(k));
}

constexpr Box TargetBox(int row, int column) {
    const Box cell = CellBox(row, column);
    return {cell.x + kTargetInset, cell.y + kTargetInset, kTargetWidth, kTargetHeight};
}

constexpr Box TargetBox(int k) {
    return TargetBox(FieldRow(k), FieldColumn(k));
}

// The pictures by number (enum PictureNumber: kBoardPicture = 1 and so on) and kPictureNumbers,
// every number in order, come from look/pictures.txt through PictureNumbers.h, which the build
// makes; the artwork's build reads the same list. Buttons and tiles hold three frames stacked
// downwards: the face, the hover look, and a frame of key colour.
inline constexpr int kButtonPictures[] = {
    kStartPicture, kInstructionsPicture, kQuitPicture, kShufflePicture, kMainMenuPicture,
};

inline constexpr int kFrames = 3;

// Every picture is drawn at one and at two device pixels per window pixel. A screen between the
// two takes the finer one scaled down; one pixel per pixel needs nothing but the first.
inline constexpr int kPictureScales[] = {1, 2};

constexpr bool IsPictureNumber(int number) {
    for (int n : kPictureNumbers) {
        if (n == number)
            return true;
    }
    return false;
}

constexpr bool IsPictureScale(int scale) {
    for (int s : kPictureScales) {
        if (s == scale)
            return true;
    }
    return false;
}

// The word a button picture carries, in UTF-8; empty for a number that is no button.
constexpr std::string_view ButtonWord(int picture) {
    switch (picture) {
    case kStartPicture:
        return "Starten";
    case kInstructionsPicture:
        return "Anleitung";
    case kQuitPicture:
        return "Beenden";
    case kShufflePicture:
        return "Mischen";
    case kMainMenuPicture:
        return "Hauptmen\u00fc";
    default:
        return {};
    }
}

// Colours as 0xAARRGGBB. Pixels of the key colour are cut out of the window; the border rims
// the board square, the panel and the entry field.
inline constexpr std::uint32_t kColourKey = 0xFFFF00FF;
inline constexpr std::uint32_t kBorderColour = 0xFFBAB1FF;

} // namespace zelp
