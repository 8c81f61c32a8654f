// The program's icon: an orange digit 5 with a dark outline.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>

namespace artgen {

// The icon at size x size in 32-bit colour with straight alpha.
QImage iconImage(int size, const QFont& font);

// The icon at size x size as SVG: the same outline, pen and gradient that iconImage draws
// with, so that a renderer draws the picture iconImage makes at that size.
QByteArray iconSvg(int size, const QFont& font);

// The same icon reduced to 256 colours with one-bit transparency: entry 0 of the colour table
// is the transparent one, every pixel at least half opaque keeps its own colour or the nearest
// of the 255 most used ones.
QImage toIndexed256(const QImage& icon);

} // namespace artgen
