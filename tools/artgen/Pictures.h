// The game's nine pictures, drawn pixel by pixel so every key colour lands exactly, at one or more
// device pixels per pixel.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>

#include <vector>

namespace artgen {

// Each picture is drawn at scale device pixels per pixel: scale times as wide and as high as its
// size, the same shapes with finer edges, and its key colours on the same pixels.

// Picture 1: the board square, a radial gradient inside a rounded border, black outside.
QImage boardBackground(int scale);

// Picture 2: the side panel, a flat rounded rectangle over black.
QImage sidePanel(int scale);

// Pictures 11..15: three 80 x 24 frames, blue, orange and fuchsia, the word drawn into the
// first two. font is the word's face at scale 1.
QImage button(const QString& word, const QFont& font, int scale);

enum class CellColour { Gold, Green };

// Pictures 21 and 22: 25 tiles of three 48 x 48 frames; each tile's margin is the piece of
// the board background behind its field, board being picture 1 at the same scale.
QImage tileStrip(CellColour colour, const QImage& board, int scale);

struct NumberedPicture {
    int number;
    QImage image;
};

// All nine at one scale, in picture-number order.
std::vector<NumberedPicture> allPictures(const QFont& wordFont, int scale);

} // namespace artgen
