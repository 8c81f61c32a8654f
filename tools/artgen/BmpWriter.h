// Uncompressed 24-bit bottom-up BMP files, the form the game's pictures are kept in.
#pragma once

#include <QByteArray>
#include <QImage>

namespace artgen {

// The whole file: file header, 40-byte info header (24 bits, BI_RGB, positive height, 96 dpi)
// and the rows from the bottom up, each padded to four bytes.
QByteArray encodeBmp24(const QImage& image);

} // namespace artgen
