// Points of the game window, in window pixels, that every screen leaves to the desktop or paints.
#pragma once

#include <utility>
#include <vector>

namespace zelp::test {

using WindowPoint = std::pair<int, int>;

// Corners of the board and the panel, the gap between them, above and below the panel.
inline const std::vector<WindowPoint> kDesktopShows = {{104, 0},  {359, 0},  {104, 255}, {359, 255},
                                                       {0, 24},   {95, 135}, {98, 128},  {50, 8},
                                                       {50, 140}, {0, 255}};
// Inside the board and the panel, edges included.
inline const std::vector<WindowPoint> kGamePaints = {{230, 128}, {104, 128}, {230, 0},  {48, 60},
                                                     {0, 80},    {48, 24},   {310, 180}};

} // namespace zelp::test
