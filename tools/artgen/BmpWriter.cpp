// Writes 32-bit BMP files byte by byte, so the header never depends on the toolkit's choices.
#include "BmpWriter.h"

#include <QDataStream>
#include <QIODevice>

namespace artgen {

namespace {

constexpr quint32 fileHeaderSize = 14;
constexpr quint32 infoHeaderSize = 40;
constexpr qint32 pixelsPerMetreAt96Dpi = 3780;

} // namespace

QByteArray encodeBmp32(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width();
    const int h = rgb.height();
    const quint32 pixelBytes = 4u * static_cast<quint32>(w) * static_cast<quint32>(h);
    const quint32 offset = kBmpPixelOffset;

    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << quint8('B') << quint8('M') << quint32(offset + pixelBytes) << quint16(0) << quint16(0)
      << offset;
    s << infoHeaderSize << qint32(w) << qint32(-h) << quint16(1) << quint16(32) << quint32(0)
      << pixelBytes << pixelsPerMetreAt96Dpi << pixelsPerMetreAt96Dpi << quint32(0) << quint32(0);
    for (quint32 pad = fileHeaderSize + infoHeaderSize; pad < offset; ++pad) {
        s << quint8(0);
    }
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            s << quint8(qBlue(line[x])) << quint8(qGreen(line[x])) << quint8(qRed(line[x]))
              << quint8(255);
        }
    }
    return out;
}

} // namespace artgen
