// Writes .ico files in the classic layout any icon reader understands.

// A directory, then per entry a BMP info header with doubled height, the colour table for 256
// colours, the pixels bottom-up and the AND mask.
#include "IcoWriter.h"

#include <QDataStream>
#include <QIODevice>

namespace artgen {

namespace {

constexpr quint32 infoHeaderSize = 40;

quint32 padded(quint32 bytes) {
    return (bytes + 3) & ~3u;
}

QByteArray entryBits(const QImage& image) {
    const bool indexed = image.format() == QImage::Format_Indexed8;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    const quint32 xorStride = padded(static_cast<quint32>(w) * (indexed ? 1 : 4));
    const quint32 andStride = padded((static_cast<quint32>(w) + 7) / 8);

    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << infoHeaderSize << qint32(w) << qint32(2 * h) << quint16(1) << quint16(indexed ? 8 : 32)
      << quint32(0) << quint32((xorStride + andStride) * static_cast<quint32>(h)) << qint32(0)
      << qint32(0) << quint32(0) << quint32(0);
    if (indexed) {
        const QList<QRgb> table = image.colorTable();
        for (int i = 0; i < 256; ++i) {
            const QRgb c = i < table.size() ? table[i] : 0;
            s << quint8(qBlue(c)) << quint8(qGreen(c)) << quint8(qRed(c)) << quint8(0);
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        quint32 written = 0;
        for (int x = 0; x < w; ++x) {
            if (indexed) {
                s << quint8(image.pixelIndex(x, y));
                written += 1;
            } else {
                const QRgb c = argb.pixel(x, y);
                s << quint8(qBlue(c)) << quint8(qGreen(c)) << quint8(qRed(c)) << quint8(qAlpha(c));
                written += 4;
            }
        }
        for (; written < xorStride; ++written) {
            s << quint8(0);
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(static_cast<qsizetype>(andStride), '\0');
        for (int x = 0; x < w; ++x) {
            if (qAlpha(argb.pixel(x, y)) == 0) {
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
            }
        }
        s.writeRawData(row.constData(), int(row.size()));
    }
    return out;
}

} // namespace

QByteArray encodeIco(const QList<QImage>& images) {
    QList<QByteArray> bits;
    for (const QImage& image : images) {
        bits.append(entryBits(image));
    }

    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << quint16(0) << quint16(1) << quint16(images.size());
    quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const QImage& image = images[i];
        const bool indexed = image.format() == QImage::Format_Indexed8;
        s << quint8(image.width() % 256) << quint8(image.height() % 256) << quint8(0) << quint8(0)
          << quint16(1) << quint16(indexed ? 8 : 32) << quint32(bits[i].size()) << offset;
        offset += static_cast<quint32>(bits[i].size());
    }
    for (const QByteArray& b : bits) {
        s.writeRawData(b.constData(), int(b.size()));
    }
    return out;
}

} // namespace artgen
