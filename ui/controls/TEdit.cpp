// The entry field: printable text only, its own colours, its one-pixel border, text condensed
// rather than scrolled, and no keys while it is hidden.
#include "TEdit.h"

#include "QtWorkarounds.h"
#include "TApplication.h"
#include "TLabelAccessible.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// The border is one pixel; one blank column keeps the text off its left side.
constexpr int kBorder = 1;
constexpr int kGap = 1;
// Narrower than this a condensed text is no longer legible.
constexpr int kNarrowest = 50;

// Control characters (line breaks, tabs, escapes), format characters (the bidirectional
// overrides, zero-width joiners and spaces), the line and paragraph separators and halves of a
// surrogate pair steer or break whatever shows the text, the error box among them.
bool isPrintable(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

} // namespace

QString TEdit::printablePart(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char32_t c =
            pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        if (isPrintable(c))
            kept += text.mid(i, pair ? 2 : 1);
        i += pair;
    }
    return kept;
}

QString TEdit::heldPart(const QString& text, int limit) {
    const QString kept = printablePart(text);
    qsizetype keep = std::min(kept.size(), static_cast<qsizetype>(limit));
    if (keep > 0 && kept.at(keep - 1).isHighSurrogate())
        --keep;
    return kept.left(keep);
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent), textFont_(font()) {
    TLabelAccessible::install();
    // The style's frame is 3-D on some styles; the border is drawn here instead, one pixel wide.
    setFrame(false);
    // The text starts right after the gap, and its line reaches the inside of the right border,
    // where the caret after the last character goes.
    constexpr int inner = qtworkarounds::LineEditMargin();
    setTextMargins(kBorder + kGap - inner, 1, kBorder - inner, 1);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // However a text comes in, typed, pasted, dropped, committed by an input method, undone,
    // redone or set by a program, the field ends up holding printable characters only, no more
    // than its limit and no character split in two. The ways a player brings text in are cleaned
    // before Qt cuts them to the limit (below), so what stays is the printable rest.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString held = heldPart(text, maxLength());
        if (held != text) {
            setText(held);
            return;
        }
        fitText();
        // A character the fonts in use lack may bring in others; the line laid out with the
        // missing glyph is then laid out again.
        if (TApplication::coverText(text))
            qtworkarounds::LayOutAgainWithNewFonts(*this);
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
    // The border is filled on the screen's own pixels: the field's edges are rounded to device
    // pixels as every fill of the field is, and each side is the same whole number of them wide,
    // the nearest to one pixel of the window, the fewer where two are as near, for the text's
    // room. Filled in window pixels, a field whose edges fall
    // between device pixels would round each side of the border its own way.
    QPainter painter(this);
    const QTransform toDevice = painter.deviceTransform();
    const qreal ratio = toDevice.m11();
    const QRectF edges = toDevice.mapRect(QRectF(rect()));
    const QRect box(QPoint(qRound(edges.left()), qRound(edges.top())),
                    QPoint(qRound(edges.right()) - 1, qRound(edges.bottom()) - 1));
    const int border = std::max(1, int(std::ceil(kBorder * ratio - 0.5)));
    painter.setWorldTransform(toDevice.inverted());
    for (const QRect& side : QRegion(box) - QRegion(box.adjusted(border, border, -border, -border)))
        painter.fillRect(side, border_);
}

void TEdit::resizeEvent(QResizeEvent* e) {
    QLineEdit::resizeEvent(e);
    fitText();
}

void TEdit::insertPrintable(const QString& offered) {
    const QString text = printablePart(offered);
    // Nothing printable in it: the paste is refused, and a selection it would replace stays.
    if (text.isEmpty() && !offered.isEmpty())
        return;
    if (text.isEmpty() && !hasSelectedText())
        return;
    insert(text);
}

void TEdit::pasteFrom(QClipboard::Mode mode) {
    if (!isReadOnly())
        insertPrintable(QGuiApplication::clipboard()->text(mode));
}

void TEdit::keyPressEvent(QKeyEvent* e) {
    // The X11 desktops paste the selection with Ctrl+Shift+Insert, the clipboard otherwise.
    if (e->matches(QKeySequence::Paste)) {
        const bool selection = e->key() == Qt::Key_Insert &&
                               e->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                               QGuiApplication::clipboard()->supportsSelection();
        pasteFrom(selection ? QClipboard::Selection : QClipboard::Clipboard);
        e->accept();
        return;
    }
    // A key's own text is what Qt types; the keys that edit (Backspace, Return) act by their
    // code, not by the control character they carry.
    const QString text = printablePart(e->text());
    if (text == e->text()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    QKeyEvent printable(e->type(), e->key(), e->modifiers(), e->nativeScanCode(),
                        e->nativeVirtualKey(), e->nativeModifiers(), text, e->isAutoRepeat(),
                        static_cast<quint16>(e->count()), e->device());
    QLineEdit::keyPressEvent(&printable);
    e->setAccepted(printable.isAccepted());
}

void TEdit::inputMethodEvent(QInputMethodEvent* e) {
    const QString commit = printablePart(e->commitString());
    if (commit == e->commitString()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    QInputMethodEvent printable(e->preeditString(), e->attributes());
    printable.setCommitString(commit, e->replacementStart(), e->replacementLength());
    QLineEdit::inputMethodEvent(&printable);
    e->setAccepted(printable.isAccepted());
}

void TEdit::mouseReleaseEvent(QMouseEvent* e) {
    // The middle button pastes the selection where the desktop has one.
    if (e->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        pasteFrom(QClipboard::Selection);
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void TEdit::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    // The menu's paste, too, takes the printable part of what it pastes.
    qtworkarounds::ReplaceMenuPaste(*menu, *this, [this] { pasteFrom(QClipboard::Clipboard); });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

void TEdit::dropEvent(QDropEvent* e) {
    const QString offered = e->mimeData()->text();
    const QString text = printablePart(offered);
    if (text == offered) {
        QLineEdit::dropEvent(e);
        return;
    }
    if (text.isEmpty()) {
        e->ignore();
        return;
    }
    QMimeData printable;
    printable.setText(text);
    QDropEvent drop(e->position(), e->possibleActions(), &printable, e->buttons(), e->modifiers());
    drop.setDropAction(e->dropAction());
    QLineEdit::dropEvent(&drop);
    e->setDropAction(drop.dropAction());
    e->setAccepted(drop.isAccepted());
}

void TEdit::hideEvent(QHideEvent* e) {
    QLineEdit::hideEvent(e);
    // Qt would pass the keyboard on to the next control that takes it, and with none left it
    // stays here, hidden. A window that is not active still names the field as the one its
    // keys go to when it is, so that counts as holding them too. A window merely minimised
    // keeps its field's keys.
    if (e->spontaneous() || (!hasFocus() && window()->focusWidget() != this))
        return;
    focusWhenShown_ = true;
    qtworkarounds::HandKeysToWindow(*this);
}

void TEdit::showEvent(QShowEvent* e) {
    QLineEdit::showEvent(e);
    if (e->spontaneous() || !focusWhenShown_)
        return;
    focusWhenShown_ = false;
    if (!window()->focusWidget() || window()->focusWidget() == window())
        setFocus(Qt::OtherFocusReason);
}
