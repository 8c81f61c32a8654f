// The text control: laying its caption out in its box, and telling clicks and the pointer.
#include "TLabel.h"

#include "TApplication.h"
#include "TForm.h"
#include "TLabelAccessible.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextOption>

TLabel::TLabel(QWidget* parent) : QWidget(parent) {
    TLabelAccessible::install();
}

void TLabel::setCaption(const QString& text) {
    if (text == caption_)
        return;
    caption_ = text;
    fitAndRepaint();
}

void TLabel::setTextFont(const QFont& font) {
    setFont(font);
    fitAndRepaint();
}

void TLabel::setColour(QColor colour) {
    colour_ = colour;
    fitAndRepaint();
}

void TLabel::setAutoSize(bool on) {
    autoSize_ = on;
    fitAndRepaint();
}

void TLabel::setWordWrap(bool on) {
    wordWrap_ = on;
    fitAndRepaint();
}

void TLabel::setCentred(bool on) {
    centred_ = on;
    fitAndRepaint();
}

void TLabel::setTopInset(int pixels) {
    topInset_ = pixels;
    fitAndRepaint();
}

void TLabel::setVisible(bool visible) {
    // Qt calls this too when the window first shows its children, so it must always pass on.
    const bool wasHidden = isHidden();
    if (visible && !fitted_)
        fit();
    QWidget::setVisible(visible);
    if (wasHidden == isHidden())
        return;
    NoteKeyChange(*this);
    if (visible && announced_) {
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

int TLabel::textFlags() const {
    return Qt::AlignTop | (centred_ ? Qt::AlignHCenter : Qt::AlignLeft) |
           (wordWrap_ ? Qt::TextWordWrap : 0);
}

void TLabel::fitAndRepaint() {
    // A hidden label is fitted when it is shown: measuring text loads its font, which the
    // window's first frame should not wait for.
    if (isHidden()) {
        fitted_ = !autoSize_;
        return;
    }
    // Both the old and the new box may hold text over the key colour.
    NoteKeyChange(*this);
    fit();
    NoteKeyChange(*this);
    update();
}

void TLabel::fit() {
    if (autoSize_) {
        const QFontMetrics metrics(font());
        resize(metrics.horizontalAdvance(caption_), topInset_ + metrics.height());
    }
    fitted_ = true;
}

void TLabel::paintEvent(QPaintEvent*) {
    if (caption_.trimmed().isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(colour_);
    // Glyphs are placed by their hinted advances, the whole pixels the hinting set the letters
    // apart by; the face's own fractional advances, rounded glyph by glyph, would put some a
    // pixel further from their neighbours than others.
    QTextOption option(Qt::Alignment(textFlags() & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
    option.setWrapMode(wordWrap_ ? QTextOption::WordWrap : QTextOption::NoWrap);
    painter.drawText(QRectF(rect().adjusted(0, topInset_, 0, 0)), caption_, option);
}

void TLabel::mousePressEvent(QMouseEvent* e) {
    pressed_ = e->button() == Qt::LeftButton;
    e->accept();
}

void TLabel::mouseReleaseEvent(QMouseEvent* e) {
    const bool click =
        pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    e->accept();
    if (click)
        TApplication::Fire(OnClick, this);
}

void TLabel::mouseDoubleClickEvent(QMouseEvent* e) {
    // The second press of a quick pair is a click of its own: a fast player means both.
    mousePressEvent(e);
}

void TLabel::enterEvent(QEnterEvent*) {
    TApplication::Fire(OnMouseEnter, this);
}

void TLabel::leaveEvent(QEvent*) {
    TApplication::Fire(OnMouseLeave, this);
}
