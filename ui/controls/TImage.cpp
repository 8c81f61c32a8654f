// The picture control: drawn pixel for pixel or smoothly scaled, the key colour made see-through.
#include "TImage.h"

#include "ColourRegion.h"
#include "TForm.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

namespace {

// The window shows 59 distinct pictures: the nine it carries and the 50 tiles of its image list.
// The caps leave room for those several times over and only stop pictures that were set once
// and dropped from piling up.
constexpr std::size_t kKeyBoundsLimit = 256;
// About 110 parts show at one scale (every tile and button face, at rest and lit), so a few
// scales fit at once, as on a window moved between screens.
constexpr std::size_t kScaledPartsLimit = 512;

QRect findKeyBounds(const QImage& image, QRgb key) {
    const int width = image.width(), height = image.height();
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if ((line[x] | 0xFF000000) == key) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Where each picture holds the key colour, kept per picture: the same few tiles come back on
// every click, and most pictures never need asking.
QRect keyBounds(const QImage& image, QRgb key) {
    static std::map<std::pair<qint64, QRgb>, QRect> known;
    const std::pair asked{image.cacheKey(), key};
    auto it = known.find(asked);
    if (it == known.end()) {
        if (known.size() > kKeyBoundsLimit)
            known.clear();
        it = known.emplace(asked, findKeyBounds(image, key)).first;
    }
    return it->second;
}

// The picture at scale with only the drawn part, given in window pixels, left opaque.
QImage withSeeThrough(const QImage& image, const QRegion& drawn, int scale) {
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setClipRegion(QTransform::fromScale(scale, scale).map(drawn));
    painter.drawImage(0, 0, image);
    return result;
}

// Gives see-through pixels the colour of a drawn neighbour, so that smooth scaling blends an
// edge with itself rather than with the black that the key colour hides.
QImage bled(const QImage& image) {
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int pass = 0; pass < 2; ++pass) {
        const QImage source = result;
        for (int y = 0; y < result.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
            for (int x = 0; x < result.width(); ++x) {
                if (qAlpha(line[x]) != 0)
                    continue;
                for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                    const QPoint n(x + dx, y + dy);
                    if (source.rect().contains(n) && qAlpha(source.pixel(n)) == 255) {
                        line[x] = source.pixel(n) & 0x00FFFFFF;
                        break;
                    }
                }
            }
        }
    }
    return result;
}

// The part of a picture that shows in a control, scaled smoothly to the screen's pixels from the
// picture drawn at scale. The see-through parts keep hard edges on whole window pixels, where the
// window's shape ends.
QImage scaledPart(const QImage& drawn, int scale, const QRect& part, qreal ratio) {
    const QImage crop = drawn.copy(QRect(part.topLeft() * scale, part.size() * scale));
    const QSize size(qRound(part.width() * ratio), qRound(part.height() * ratio));
    QImage result;
    if (!crop.hasAlphaChannel()) {
        result = crop.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        const QImage colour = bled(crop)
                                  .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_ARGB32);
        const QImage coverage = crop.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                    .convertToFormat(QImage::Format_ARGB32);
        result = QImage(size, QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y) {
            const auto* c = reinterpret_cast<const QRgb*>(colour.constScanLine(y));
            const auto* a = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
            auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                out[x] = qAlpha(a[x]) == 0 ? 0 : (c[x] | 0xFF000000);
        }
        result = result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    result.setDevicePixelRatio(ratio);
    return result;
}

// Scaled parts are kept, since the same few tiles and faces are drawn again and again.
const QImage& cachedPart(const QImage& drawn, int scale, const QRect& part, qreal ratio) {
    using Key = std::tuple<qint64, int, int, int, int, int>;
    static std::map<Key, QImage> cache;
    if (cache.size() > kScaledPartsLimit)
        cache.clear();
    const Key key{drawn.cacheKey(), part.x(),      part.y(),
                  part.width(),     part.height(), qRound(ratio * 100)};
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, scaledPart(drawn, scale, part, ratio)).first;
    return it->second;
}

} // namespace

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::setPicture(const TBitmap& picture) {
    const bool wasCovering = !isHidden() && coversOpaquely();
    // A picture that is already in place needs no scan again.
    if (!picture.sameAs(picture_)) {
        picture_ = picture;
        findSeeThrough();
    }
    changed(wasCovering);
}

void TImage::setCenter(bool on) {
    if (on == center_)
        return;
    const bool wasCovering = !isHidden() && coversOpaquely();
    center_ = on;
    changed(wasCovering);
}

void TImage::setTransparent(bool on) {
    if (on == transparent_)
        return;
    const bool wasCovering = !isHidden() && coversOpaquely();
    transparent_ = on;
    findSeeThrough();
    changed(wasCovering);
}

void TImage::setVisible(bool visible) {
    // Qt (6.4 and 6.8) calls this too when the window first shows its children, so it must
    // always pass on.
    const bool wasHidden = isHidden();
    QWidget::setVisible(visible);
    if (wasHidden == isHidden())
        return;
    if (!isHidden())
        markOpaque();
    NoteKeyChange(*this);
}

QPoint TImage::pictureOffset() const {
    if (!center_)
        return {};
    return {(width() - picture_.width()) / 2, (height() - picture_.height()) / 2};
}

void TImage::findSeeThrough() {
    withAlpha_ = {};
    withAlphaScale_ = 0;
    drawnPart_ = {};
    const QImage& image = picture();
    if (transparent_ && !image.isNull())
        drawnPart_ = RegionWithout(image, image.pixel(0, image.height() - 1));
}

const QImage& TImage::withAlpha(int scale) {
    if (withAlphaScale_ != scale) {
        const QImage& image = picture_.at(scale);
        withAlpha_ = transparent_ ? withSeeThrough(image, drawnPart_, scale) : image;
        withAlphaScale_ = scale;
    }
    return withAlpha_;
}

void TImage::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    QPainter painter(this);
    const QPoint offset = pictureOffset();
    // The device the pixels land on, which for a rendering into an image is that image.
    const qreal ratio = painter.paintEngine()->paintDevice()->devicePixelRatioF();
    const int scale = qFuzzyCompare(ratio, 1.0) ? 1 : picture_.scaleFor(ratio);
    if (qFuzzyCompare(ratio, qreal(scale))) {
        // The picture drawn for the screen's scale goes on pixel for pixel. Clipping the
        // see-through pixels away needs no second, transparent copy of the picture; the key
        // covers the same window pixels at every scale.
        if (transparent_)
            painter.setClipRegion(drawnPart_.translated(offset));
        if (scale == 1)
            painter.drawImage(offset, picture());
        else
            painter.drawImage(QRect(offset, picture_.size()), picture_.at(scale));
        return;
    }
    const QRect part = rect().translated(-offset) & QRect(QPoint(), picture_.size());
    if (!part.isEmpty())
        painter.drawImage(part.topLeft() + offset,
                          cachedPart(withAlpha(scale), scale, part, ratio));
}

bool TImage::coversOpaquely() const {
    if (transparent_ || picture_.isNull())
        return false;
    const QImage& image = picture();
    const QRect shown = rect().translated(-pictureOffset());
    if (image.hasAlphaChannel() || !image.rect().contains(shown))
        return false;
    // Only a form cuts its key colour out; on any other parent the key is drawn as it is.
    const TForm* form = FormOf(*this);
    return !form || !keyBounds(image, form->colourKey()).intersects(shown);
}

void TImage::changed(bool wasCovering) {
    update();
    // A hidden control paints nothing at all; what it will cover is settled when it shows.
    if (isHidden())
        return;
    const bool covering = markOpaque();
    // Swapping one opaque, key-free picture that fills the control for another cannot move the
    // window's shape; everything else might.
    if (!(wasCovering && covering))
        NoteKeyChange(*this);
}

bool TImage::markOpaque() {
    // A control that covers its box tells Qt so, which then paints nothing beneath it.
    const bool covering = coversOpaquely();
    if (covering != testAttribute(Qt::WA_OpaquePaintEvent))
        setAttribute(Qt::WA_OpaquePaintEvent, covering);
    return covering;
}
