// Points of the game window, in window pixels, that every screen leaves to the desktop or paints.
#pragma once

#include "Layout.h"

#include <utility>
#include <vector>

namespace zelp::test {

using WindowPoint = std::pair<int, int>;

namespace shape {

constexpr int Right(Box b) {
    return b.x + b.w - 1;
}

constexpr int Bottom(Box b) {
    return b.y + b.h - 1;
}

constexpr int MiddleX(Box b) {
    return b.x + b.w / 2;
}

constexpr int MiddleY(Box b) {
    return b.y + b.h / 2;
}

} // namespace shape

// Corners of the board and the panel, the gap between them, above and below the panel.
inline const std::vector<WindowPoint> kDesktopShows = {
    {kBoardBox.x, kBoardBox.y},
    {shape::Right(kBoardBox), kBoardBox.y},
    {kBoardBox.x, shape::Bottom(kBoardBox)},
    {shape::Right(kBoardBox), shape::Bottom(kBoardBox)},
    {kPanelBox.x, kPanelBox.y},
    {shape::Right(kPanelBox), shape::Bottom(kPanelBox)},
    {shape::Right(kPanelBox) + 3, kWindowHeight / 2},
    {shape::MiddleX(kPanelBox) + 2, kPanelBox.y / 3},
    {shape::MiddleX(kPanelBox) + 2, shape::Bottom(kPanelBox) + 5},
    {0, kWindowHeight - 1}};
// Inside the board and the panel, edges included.
inline const std::vector<WindowPoint> kGamePaints = {
    {shape::MiddleX(kBoardBox) - 2, shape::MiddleY(kBoardBox)},
    {kBoardBox.x, shape::MiddleY(kBoardBox)},
    {shape::MiddleX(kBoardBox) - 2, kBoardBox.y},
    {shape::MiddleX(kPanelBox), kPanelBox.y + 36},
    {kPanelBox.x, kPanelBox.y + 56},
    {shape::MiddleX(kPanelBox), kPanelBox.y},
    {shape::Right(kBoardBox) - 49, shape::Bottom(kBoardBox) - 75}};

} // namespace zelp::test
