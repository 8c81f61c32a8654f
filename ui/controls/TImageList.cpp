// The image list: wide bitmaps cut into equal entries that share the bitmap's pixels.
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

int TImageList::AddMasked(const QImage& bitmap, QColor maskColour) {
    const int first = Count();
    if (bitmap.isNull() || bitmap.height() < height_)
        return first;
    const QImage source = bitmap.convertToFormat(QImage::Format_RGB32);
    sources_.push_back(source);
    // Each entry reads the kept source in place rather than holding a copy of its piece.
    for (int x = 0; x + width_ <= source.width(); x += width_) {
        const QImage piece(source.constScanLine(0) + x * 4, width_, height_, source.bytesPerLine(),
                           QImage::Format_RGB32);
        entries_.push_back(masked(piece, maskColour.rgb()));
    }
    return first;
}

QImage TImageList::entry(int index) const {
    if (index < 0 || index >= Count())
        return {};
    return entries_[static_cast<std::size_t>(index)];
}
