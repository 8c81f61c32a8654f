// The text control: laying its caption out in its box, and telling clicks and the pointer.
#include "TLabel.h"

#include "TApplication.h"
#include "TForm.h"
#include "TLabelAccessible.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextOption>

namespace {

// A screen reader presses a control by clicking at its middle. Orca then reads back where the
// pointer is to see whether the click arrived, but the registry that makes the click sends it
// to the X server only after answering, so Orca mostly reads the old place: it clicks once more
// and, reading the old place again, asks for the press action too. All of that is one press, and
// it reaches the game in any order, the last part up to a few seconds after the first when the
// registry is slow.
struct Press {
    QPointer<TLabel> label;
    QRect box; // on the screen, where the press's clicks land even if the label has gone
    QElapsedTimer since;
    int clicks = 0;
    bool action = false;
    quint64 lastRelease = 0; // the X server's time of the last click's release
};

Press lastPress;

// Longer than the registry has been seen to hold a click back, shorter than a player takes to
// press the same control again through a screen reader.
constexpr qint64 kPressSpan = 3000;
// A finger lifts and presses again in no less than this; the screen reader's second click
// follows its first well within it.
constexpr quint64 kRetryGap = 30;

bool pressInFlight() {
    return lastPress.since.isValid() && lastPress.since.elapsed() < kPressSpan;
}

void startPress(TLabel* label, int clicks, bool action) {
    lastPress.label = label;
    lastPress.box = QRect(label->mapToGlobal(QPoint(0, 0)), label->size());
    lastPress.since.start();
    lastPress.clicks = clicks;
    lastPress.action = action;
}

} // namespace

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
    // Qt (6.4 and 6.8) calls this too when the window first shows its children, so it must
    // always pass on.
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
    // A fully hinted face is placed by its hinted advances, the whole pixels its hinting set the
    // letters apart by: its fractional advances, rounded glyph by glyph, would put some a pixel
    // further from their neighbours than others. Any other face keeps its designed spacing.
    QTextOption option(Qt::Alignment(textFlags() & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
    option.setWrapMode(wordWrap_ ? QTextOption::WordWrap : QTextOption::NoWrap);
    option.setUseDesignMetrics(font().hintingPreference() != QFont::PreferFullHinting);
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
    if (click && !partOfLastPress(e))
        TApplication::fire(onClick, this);
}

bool TLabel::partOfLastPress(const QMouseEvent* release) {
    const QPoint at = release->globalPosition().toPoint();
    const quint64 time = release->timestamp();
    const bool inBox = pressInFlight() && lastPress.label && lastPress.box.contains(at);
    // After the press action, the clicks that were sent before it still come. While a screen
    // reader listens, a second click sooner than a finger could click again is its retry; a
    // player's double click is two clicks.
    const bool retry = QAccessible::isActive() && lastPress.clicks == 1 &&
                       time >= lastPress.lastRelease && time - lastPress.lastRelease < kRetryGap;
    const bool belongs =
        inBox && ((lastPress.action && lastPress.clicks < 2) || (!lastPress.action && retry));
    if (belongs) {
        ++lastPress.clicks;
        lastPress.since.start();
    } else {
        startPress(this, 1, false);
    }
    lastPress.lastRelease = time;
    return belongs;
}

void TLabel::press() {
    if (!onClick || !isVisible())
        return;
    // A pointer's click cannot reach the window while a modal box is open, and neither does
    // this.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window())
        return;
    if (pressInFlight() && lastPress.label == this && !lastPress.action && lastPress.clicks > 0) {
        lastPress.action = true;
        lastPress.since.start();
        return;
    }
    startPress(this, 0, true);
    TApplication::fire(onClick, this);
}

void TLabel::speakFor(std::initializer_list<TLabel*> parts) {
    for (TLabel* part : parts) {
        part->setAccessibleRole(QAccessible::NoRole);
        spokenFor_.append(part);
    }
}

void TLabel::mouseDoubleClickEvent(QMouseEvent* e) {
    // The second press of a quick pair is a click of its own: a fast player means both.
    mousePressEvent(e);
}

void TLabel::enterEvent(QEnterEvent*) {
    TApplication::fire(onMouseEnter, this);
}

void TLabel::leaveEvent(QEvent*) {
    TApplication::fire(onMouseLeave, this);
}
