// The picture control.
#include "TImage.h"

#include "TForm.h"

#include <QPainter>

namespace {

// Returns the smallest rectangle holding every pixel that equals TForm's key colour once its alpha
// is forced opaque, or an empty rectangle if there is none; key pixels at (2,3) and (5,1) give the
// rectangle from (2,1) to (5,3).
QRect keyBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] | 0xFF000000) == TForm::kColourKey)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

QImage asRgb32(const QImage& image) {
    return image.format() == QImage::Format_RGB32 ? image
                                                   : image.convertToFormat(QImage::Format_RGB32);
}

// The bottom-left pixel picks the see-through colour, and every pixel of that colour becomes fully
// transparent; callers pass only non-null images, since pixel() needs one row at least.
QImage withSeeThrough(const QImage& image) {
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb seeThrough = image.pixel(0, image.height() - 1) | 0xFF000000;
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            if ((line[x] | 0xFF000000) == seeThrough)
                line[x] = 0;
        }
    }
    return result;
}

} // namespace

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::setPicture(const QImage& picture) {
    // Read before anything changes, so that changed() can compare coverage before and after.
    const bool wasCovering = coversOpaquely();
    // A shared image that is already in place needs neither conversion nor a scan again.
    if (picture.cacheKey() != picture_.cacheKey() || picture_.isNull()) {
        picture_ = picture.isNull() ? QImage() : asRgb32(picture);
        keyBounds_ = picture_.isNull() ? QRect() : keyBounds(picture_);
        // drawn_ is rebuilt only here and in setTransparent, always from picture_.
        drawn_ = transparent_ && !picture_.isNull() ? withSeeThrough(picture_) : picture_;
    }
    changed(wasCovering);
}

void TImage::setCenter(bool on) {
    if (on == center_)
        return;
    const bool wasCovering = coversOpaquely();
    center_ = on;
    changed(wasCovering);
}

void TImage::setTransparent(bool on) {
    if (on == transparent_)
        return;
    const bool wasCovering = coversOpaquely();
    transparent_ = on;
    drawn_ = transparent_ && !picture_.isNull() ? withSeeThrough(picture_) : picture_;
    changed(wasCovering);
}

void TImage::setVisible(bool visible) {
    // Showing or hiding changes what the form paints, so its key shape is told only when
    // visibility really changes.
    if (visible == !isHidden())
        return;
    QWidget::setVisible(visible);
    NoteKeyChange(*this);
}

QPoint TImage::pictureOffset() const {
    if (!center_)
        return {};
    // For example, a 90-pixel-high picture in a 30-pixel box gives y = (30 - 90) / 2 = -30, so the
    // box shows rows 30 to 59.
    return {(width() - picture_.width()) / 2, (height() - picture_.height()) / 2};
}

void TImage::paintEvent(QPaintEvent*) {
    if (drawn_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(pictureOffset(), drawn_);
}

bool TImage::coversOpaquely() const {
    if (transparent_ || picture_.isNull())
        return false;
    const QRect shown = rect().translated(-pictureOffset());
    // A key pixel inside the visible part would cut a hole in the window's shape.
    return picture_.rect().contains(shown) && !keyBounds_.intersects(shown);
}

void TImage::changed(bool wasCovering) {
    // A hidden control paints nothing into the shape; setVisible tells the form itself when it is
    // shown.
    update();
    // Swapping one opaque, key-free picture that fills the control for another cannot move the
    // window's shape; everything else might.
    if (!(wasCovering && coversOpaquely()) && !isHidden())
        NoteKeyChange(*this);
}
