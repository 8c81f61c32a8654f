// The colour-keyed form: its shape is read back from what it actually paints.
#include "TForm.h"

#include "ColourRegion.h"
#include "Platform.h"
#include "QtWorkarounds.h"

#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

TForm::TForm(int clientWidth, int clientHeight, QRgb colourKey)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), colourKey_(colourKey) {
    setFixedSize(clientWidth, clientHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    keyDirty_ = rect();
    setKeyByAlpha(KeysByAlpha(QGuiApplication::platformName()));
}

void TForm::setKeyByAlpha(bool on) {
    keyByAlpha_ = on;
    setAttribute(Qt::WA_TranslucentBackground, on);
    // Qt turns the opaque paint off with the translucent background; the form still paints all
    // of its area itself, key or not.
    setAttribute(Qt::WA_OpaquePaintEvent);
    update();
}

void TForm::repaintNow() {
    flushKey();
    repaint();
}

void TForm::keyMayChange(const QRect& area) {
    const bool pending = !keyDirty_.isEmpty();
    keyDirty_ |= area & rect();
    // Qt posts its deferred paints at low priority (6.4 and 6.8 alike), so this runs before they
    // reach the screen.
    if (!pending && !keyDirty_.isEmpty()) {
        const auto flush = [this] { flushKey(); };
        QMetaObject::invokeMethod(this, flush, Qt::QueuedConnection);
    }
}

void TForm::paintEvent(QPaintEvent* e) {
    QPainter painter(this);
    const QColor key = QColor::fromRgb(colourKey_);
    if (!keyByAlpha_ || readingKey_) {
        painter.fillRect(e->rect(), key);
        return;
    }
    // Inside the shape the key stays as the controls expect to paint on, so the window shows the
    // same pixels as a shaped one; outside it nothing is left, with no edge blended into it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : e->region() - shape_)
        painter.fillRect(r, Qt::transparent);
    for (const QRect& r : e->region() & shape_)
        painter.fillRect(r, key);
}

void TForm::setVisible(bool visible) {
    // Centred before the native window exists, it is made in its place. Moved on its way to the
    // screen instead, it can be left by a window manager where Qt never learns it is, and the
    // positions Qt reports (to screen readers, to the error box) are then wrong for the whole run.
    if (visible && !centred_) {
        centred_ = true;
        if (QScreen* s = screen())
            move(s->geometry().center() - rect().center());
    }
    QWidget::setVisible(visible);
}

void TForm::showEvent(QShowEvent* e) {
    if (!placed_) {
        placed_ = true;
        AskForNoShadow(*this);
        qtworkarounds::RoutePointerByDevicePixel(*this);
    }
    flushKey();
    QWidget::showEvent(e);
    qtworkarounds::SetMaskAgainOnceMapped(*this);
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
    image.fill(colourKey_);
    readingKey_ = true;
    // Not clipped to the shape it had: what now shows outside it must be able to join it.
    render(&image, QPoint(), QRegion(area),
           QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
    readingKey_ = false;
    const QRegion shape = (shape_ - area) | opaqueRegion(image, area.topLeft());
    if (shape != shape_ || mask().isEmpty()) {
        // Pixels leaving the shape are cleared by the next paint.
        if (keyByAlpha_)
            update(shape_ - shape);
        shape_ = shape;
        setMask(shape_.isEmpty() ? QRegion(-1, -1, 1, 1) : shape_);
    }
}

QRegion TForm::opaqueRegion(const QImage& image, QPoint offset) const {
    return RegionWithout(image, colourKey_, offset);
}

TForm* FormOf(const QWidget& control) {
    return dynamic_cast<TForm*>(control.parentWidget());
}

void NoteKeyChange(const QWidget& control) {
    if (TForm* form = FormOf(control))
        form->keyMayChange(control.geometry());
}
