// The entry field: its own colours, its one-pixel border, and text condensed rather than scrolled.
#include "TEdit.h"

#include "FontConfig.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

// The border is one pixel; one blank column keeps the text off its left side.
constexpr int kBorder = 1;
constexpr int kGap = 1;
// QLineEdit keeps this much room on either side of the text inside its text margins.
constexpr int kLineEditMargin = 2;
// Narrower than this a condensed text is no longer legible.
constexpr int kNarrowest = 50;

} // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent), textFont_(font()) {
    // The style's frame is 3-D on some styles; the border is drawn here instead, one pixel wide.
    setFrame(false);
    // The text starts right after the gap, and its line reaches the inside of the right border,
    // where the caret after the last character goes.
    setTextMargins(kBorder + kGap - kLineEditMargin, 1, kBorder - kLineEditMargin, 1);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // Qt keeps the limit for typing, pasting and dropping, but its undo and redo can bring back
    // a longer text; the field itself holds the line. A character is not split in two either.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        qsizetype keep = std::min(text.size(), static_cast<qsizetype>(maxLength()));
        if (keep > 0 && text.at(keep - 1).isHighSurrogate())
            --keep;
        if (keep < text.size()) {
            setText(text.left(keep));
            return;
        }
        fitText();
    });
    // A character the carried fonts lack brings in the system's fonts; the line laid out with
    // the missing glyph is laid out again, as after a change of font.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (art::CoverText(text)) {
            QEvent fontChange(QEvent::FontChange);
            QCoreApplication::sendEvent(this, &fontChange);
        }
    });
}

void TEdit::setColours(QColor background, QColor text, QColor border) {
    QPalette p = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, background);
        p.setColor(group, QPalette::Window, background);
        p.setColor(group, QPalette::Text, text);
    }
    setPalette(p);
    border_ = border;
    update();
}

void TEdit::setTextFont(const QFont& font) {
    textFont_ = font;
    fitText();
}

void TEdit::fitText() {
    // Whole means: the caret fits after the last character's advance inside the border, and no
    // glyph's ink reaches under the border on either side.
    const int caret = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
    const int left = kBorder + kGap;
    const int inside = width() - kBorder;
    QFont fitted = textFont_;
    for (int stretch = 100; stretch >= kNarrowest; stretch -= 2) {
        fitted.setStretch(stretch);
        const QFontMetrics metrics(fitted);
        const QRect ink = metrics.tightBoundingRect(text());
        if (left + metrics.horizontalAdvance(text()) + caret <= inside &&
            left + ink.left() >= kBorder && left + ink.right() < inside)
            break;
    }
    if (fitted != font())
        setFont(fitted);
}

void TEdit::paintEvent(QPaintEvent* e) {
    QLineEdit::paintEvent(e);
    // The border is filled as the field's outermost row of window pixels on each side, so it
    // covers the same device pixels as they do at any scale; a pen would be centred on the
    // edge and lose half its width outside the field.
    QPainter painter(this);
    const QRect box = rect();
    for (const QRect& side :
         QRegion(box) - QRegion(box.adjusted(kBorder, kBorder, -kBorder, -kBorder)))
        painter.fillRect(side, border_);
}

void TEdit::resizeEvent(QResizeEvent* e) {
    QLineEdit::resizeEvent(e);
    fitText();
}
