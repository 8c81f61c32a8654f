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

#include <cstdlib>

namespace {

// A screen reader presses a control by clicking at its middle. Orca then reads back where the
// pointer is to see whether the click arrived, but the registry that makes the click sends it
// to the X server only after answering, so Orca mostly reads the old place: it clicks once more,
// a pixel beside, and, reading the old place again, asks for the press action too. All of that
// is one press, and it reaches the game in any order, the last part up to a few seconds after the
// first when the registry is slow. So a press action and one click at the middle pair up as one
// press; any other click, and any further action, is a press of its own.
struct Press {
    QPointer<TLabel> label;
    QElapsedTimer since;
    bool click = false;      // the press's click at the middle came
    bool action = false;     // the press action came
    quint64 lastRelease = 0; // the X server's time of the last click's release
};

Press lastPress;

// Longer than the registry has been seen to hold a click back, shorter than a player takes to
// press the same control again through a screen reader.
constexpr qint64 kPressSpan = 3000;
// A finger lifts and presses again in no less than this; the screen reader's second click
// follows its first well within it.
constexpr quint64 kRetryGap = 30;
// The screen reader's clicks land this close to the middle of a control, in each direction.
constexpr int kMiddleReach = 1;

bool pressInFlight(const TLabel* label) {
    return lastPress.label == label && lastPress.since.isValid() &&
           lastPress.since.elapsed() < kPressSpan;
}

void startPress(TLabel* label, bool click, bool action) {
    lastPress.label = label;
    lastPress.since.start();
    lastPress.click = click;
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
    const QPoint offMiddle = release->globalPosition().toPoint() - mapToGlobal(rect().center());
    const bool middle =
        std::abs(offMiddle.x()) <= kMiddleReach && std::abs(offMiddle.y()) <= kMiddleReach;
    const quint64 time = release->timestamp();
    const bool inFlight = pressInFlight(this);
    // A second click sooner than a finger could click again is the screen reader's retry where
    // one listens or has pressed; otherwise a player's double click, two clicks.
    const bool retry = inFlight && middle && lastPress.click && time >= lastPress.lastRelease &&
                       time - lastPress.lastRelease < kRetryGap &&
                       (QAccessible::isActive() || lastPress.action);
    // The click of a press whose action came first.
    const bool pressClick = inFlight && middle && lastPress.action && !lastPress.click;
    lastPress.lastRelease = time;
    if (retry)
        return true;
    if (pressClick) {
        lastPress.click = true;
        return true;
    }
    // A click elsewhere is a player's own and leaves a reader's press as it was.
    if (middle)
        startPress(this, true, false);
    return false;
}

void TLabel::press() {
    if (!onClick || !isVisible() || !takesPointerAtMiddle())
        return;
    // A pointer's click cannot reach the window while a modal box is open, and neither does
    // this.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window())
        return;
    if (pressInFlight(this) && lastPress.click && !lastPress.action) {
        lastPress.action = true;
        return;
    }
    startPress(this, false, true);
    // The reader waits for the press to be answered; the handler runs once it has been, so that
    // an error box it brings up can be read.
    QMetaObject::invokeMethod(
        this, [this] { TApplication::fire(onClick, this); }, Qt::QueuedConnection);
}

bool TLabel::takesPointerAtMiddle() const {
    const QWidget* parent = parentWidget();
    if (!parent)
        return true;
    const QPoint middle = geometry().center();
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(const_cast<TLabel*>(this)) + 1; i < siblings.size(); ++i) {
        const auto* above = qobject_cast<const QWidget*>(siblings.at(i));
        if (above && !above->isWindow() && !above->isHidden() && above->geometry().contains(middle))
            return false;
    }
    return true;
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
