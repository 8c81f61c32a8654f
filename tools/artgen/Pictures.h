// The game's nine pictures, drawn pixel by pixel so every key colour lands exactly.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>

#include <vector>

namespace artgen {

// Picture 1: the board square, a radial gradient inside a rounded border, black outside.
QImage boardBackground();

// Picture 2: the side panel, a flat rounded rectangle over black.
QImage sidePanel();

// Pictures 11..15: three 80 x 24 frames, blue, orange and fuchsia, the word drawn into the
// first two.
QImage button(const QString& word, const QFont& font);

enum class CellColour { Gold, Green };

// Pictures 21 and 22: 25 tiles of three 48 x 48 frames; each tile's margin is the piece of
// the board background behind its field.
QImage tileStrip(CellColour colour, const QImage& board);

struct NumberedPicture {
    int number;
    QImage image;
};

// All nine, in picture-number order.
std::vector<NumberedPicture> allPictures(const QFont& wordFont);

} // namespace artgen
