// The patterned desktops the end-to-end tests place behind the game.
#pragma once

#include <QImage>

namespace zelp::test {

// Every pixel different from its neighbours, in greens the game never paints, so a screenshot
// tells the desktop from the window pixel by pixel. The second variant differs from the first in
// every pixel: what follows a switch between them is see-through.
inline QRgb DesktopPixel(int x, int y, int variant = 0) {
    const int lift = variant == 0 ? 0 : 0x28;
    return qRgb(0x30 + x % 16, 0x60 + lift + y % 16, 0x30 + (x + 3 * y) % 16);
}

inline QImage DesktopPattern(int width, int height, int variant = 0) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = DesktopPixel(x, y, variant);
    }
    return image;
}

} // namespace zelp::test
