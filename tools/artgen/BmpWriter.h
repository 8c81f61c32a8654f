// Uncompressed 32-bit top-down BMP files, the form the game's pictures are kept in.
#pragma once

#include <QByteArray>
#include <QImage>

namespace artgen {

// The whole file: file header, 40-byte info header (32 bits, BI_RGB, negative height for rows
// from the top down, 96 dpi), padding up to kBmpPixelOffset, then the rows. Each pixel is blue,
// green, red and 255, which is how a 32-bit RGB image holds it in memory on a little-endian
// machine, so the program can draw the rows where they lie in its own file.
QByteArray encodeBmp32(const QImage& image);

inline constexpr int kBmpPixelOffset = 64;

} // namespace artgen
