// The colour-keyed form: its shape is read back from what it actually paints.
#include "TForm.h"

#include <QPaintEvent>
#include <QImage>
#include <QPainter>
#include <QScreen>

#include <vector>

TForm::TForm(int clientWidth, int clientHeight) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setFixedSize(clientWidth, clientHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    keyDirty_ = rect();
}

void TForm::Repaint() {
    flushKey();
    repaint();
}

void TForm::keyMayChange(const QRect& area) {
    const bool pending = !keyDirty_.isEmpty();
    keyDirty_ |= area & rect();
    // Qt posts its deferred paints at low priority, so this runs before they reach the screen.
    if (!pending && !keyDirty_.isEmpty())
        QMetaObject::invokeMethod(this, [this] { flushKey(); }, Qt::QueuedConnection);
}

void TForm::paintEvent(QPaintEvent* e) {
    QPainter painter(this);
    painter.fillRect(e->rect(), QColor::fromRgb(kColourKey));
}

void TForm::showEvent(QShowEvent* e) {
    if (!placed_) {
        placed_ = true;
        if (QScreen* s = screen())
            move(s->geometry().center() - rect().center());
    }
    flushKey();
    QWidget::showEvent(e);
}

void TForm::flushKey() {
    if (keyDirty_.isEmpty())
        return;
    const QRect area = keyDirty_;
    keyDirty_ = {};
    // Rendered at one device pixel per pixel: the shape is set in window pixels, and a scaled
    // rendering would blend the key into its neighbours at the edges.
    QImage image(area.size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    image.fill(kColourKey);
    render(&image, QPoint(), QRegion(area), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    const QRegion shape = (shape_ - area) | opaqueRegion(image, area.topLeft());
    if (shape != shape_ || mask().isEmpty()) {
        shape_ = shape;
        setMask(shape_.isEmpty() ? QRegion(-1, -1, 1, 1) : shape_);
    }
}

QRegion TForm::opaqueRegion(const QImage& source, QPoint offset) {
    const QImage image = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                             ? source
                             : source.convertToFormat(QImage::Format_RGB32);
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
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        current.clear();
        for (int x = 0; x < image.width();) {
            if ((line[x] | 0xFF000000) == kColourKey) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image.width() && (line[x] | 0xFF000000) != kColourKey)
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
    closeBand(offset.y() + image.height() - 1);
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

void NoteKeyChange(const QWidget& control) {
    if (auto* form = dynamic_cast<TForm*>(control.parentWidget()))
        form->keyMayChange(control.geometry());
}
