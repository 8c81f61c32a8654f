// The bitmap: its copies at each scale, made once, and pieces that share their pixels.
#include "TBitmap.h"

#include <cmath>
#include <map>

struct TBitmap::Data {
    QSize size;
    Source source;
    std::map<int, QImage> made;
};

TBitmap::TBitmap(const QImage& image)
    : TBitmap(image.size(), [image](int scale) { return scale == 1 ? image : QImage(); }) {}

TBitmap::TBitmap(QSize size, Source source)
    : d_(std::make_shared<Data>(Data{size, std::move(source), {}})) {}

QSize TBitmap::size() const {
    return d_ ? d_->size : QSize();
}

const QImage& TBitmap::at(int scale) const {
    static const QImage none;
    if (!d_ || scale < 1)
        return none;
    auto it = d_->made.find(scale);
    if (it == d_->made.end())
        it = d_->made.emplace(scale, d_->source ? d_->source(scale) : QImage()).first;
    return it->second;
}

int TBitmap::scaleFor(qreal ratio) const {
    // A ratio a rounding error above a whole number is that number.
    const int wanted = static_cast<int>(std::ceil(ratio - 1e-6));
    for (int scale = wanted; scale > 1; --scale) {
        if (!at(scale).isNull())
            return scale;
    }
    return 1;
}

TBitmap TBitmap::piece(const QRect& rect) const {
    const TBitmap whole = *this;
    return TBitmap(rect.size(), [whole, rect](int scale) -> QImage {
        const QImage& image = whole.at(scale);
        const QRect part(rect.topLeft() * scale, rect.size() * scale);
        if (image.isNull() || !image.rect().contains(part) || image.depth() % 8 != 0)
            return {};
        // The piece keeps the whole picture's pixels for as long as it reads them.
        return QImage(
            image.constScanLine(part.y()) + part.x() * (image.depth() / 8), part.width(),
            part.height(), image.bytesPerLine(), image.format(),
            [](void* kept) { delete static_cast<QImage*>(kept); }, new QImage(image));
    });
}

TBitmap TBitmap::changed(std::function<QImage(const QImage&)> change) const {
    const TBitmap whole = *this;
    return TBitmap(size(), [whole, change = std::move(change)](int scale) {
        const QImage& image = whole.at(scale);
        return image.isNull() ? QImage() : change(image);
    });
}
