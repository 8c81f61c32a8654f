// The image list: wide bitmaps cut into entries that share their pixels, masked when first read.
#include "TImageList.h"

namespace {

QImage masked(const QImage& piece, QRgb mask) {
    // Counting rather than stopping at the first hit lets the compiler vectorise the scan.
    int hits = 0;
    const int width = piece.width(), height = piece.height();
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(piece.constScanLine(y));
        for (int x = 0; x < width; ++x)
            hits += ((line[x] ^ mask) & 0x00FFFFFF) == 0;
    }
    const bool any = hits > 0;
    // An entry without the mask colour stays opaque, which is the fast kind to draw.
    if (!any)
        return piece;
    QImage result = piece.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            if ((line[x] | 0xFF000000) == mask)
                line[x] = 0;
        }
    }
    return result;
}

} // namespace

int TImageList::addMasked(const TBitmap& bitmap, QColor maskColour) {
    const int first = count();
    if (bitmap.isNull() || bitmap.height() < height_)
        return first;
    const QRgb mask = maskColour.rgb();
    for (int x = 0; x + width_ <= bitmap.width(); x += width_) {
        entries_.push_back(
            bitmap.piece(QRect(x, 0, width_, height_)).changed([mask](const QImage& piece) {
                return masked(piece.format() == QImage::Format_RGB32
                                  ? piece
                                  : piece.convertToFormat(QImage::Format_RGB32),
                              mask);
            }));
    }
    return first;
}

QImage TImageList::entry(int index) const {
    return bitmap(index).image();
}

TBitmap TImageList::bitmap(int index) const {
    if (index < 0 || index >= count())
        return {};
    return entries_[static_cast<std::size_t>(index)];
}
