// Reading a colour key's shape off an image, row by row.
#include "ColourRegion.h"

#include <vector>

QRegion RegionWithout(const QImage& source, QRgb colour, QPoint offset) {
    const QImage image =
        source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
            ? source
            : source.convertToFormat(QImage::Format_RGB32);
    const QRgb key = colour | 0xFF000000;
    // Rows with the same runs are merged into one band, which keeps the region small and valid
    // for setRects (bands sorted, rects in a band share top and height and do not touch).
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> previous, current;
    std::size_t bandStart = 0;
    int bandTop = 0;
    auto closeBand = [&](int bottom) {
        for (std::size_t i = bandStart; i < rects.size(); ++i)
            rects[i].setBottom(bottom);
    };
    const int width = image.width(), height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        current.clear();
        for (int x = 0; x < width;) {
            if ((line[x] | 0xFF000000) == key) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && (line[x] | 0xFF000000) != key)
                ++x;
            current.emplace_back(start, x - start);
        }
        if (y > 0 && current == previous)
            continue;
        closeBand(offset.y() + y - 1);
        bandStart = rects.size();
        bandTop = offset.y() + y;
        for (auto [x, w] : current)
            rects.emplace_back(offset.x() + x, bandTop, w, 1);
        std::swap(previous, current);
    }
    closeBand(offset.y() + height - 1);
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}
