// The entry field as a screen reader reads it: the text in one run, the caret, and its label.
#include "TEditAccessible.h"

#include "QtWorkarounds.h"
#include "TEdit.h"

#include <QLocale>

#include <algorithm>

TEditAccessible::TEditAccessible(TEdit* edit)
    : QAccessibleWidget(edit, QAccessible::EditableText) {}

TEdit* TEditAccessible::edit() const {
    return static_cast<TEdit*>(widget());
}

void* TEditAccessible::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QAccessible::State TEditAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !edit()->isReadOnly();
    state.selectableText = true;
    return state;
}

QString TEditAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return edit()->text();
    return QAccessibleWidget::text(t);
}

void TEditAccessible::setText(QAccessible::Text t, const QString& text) {
    if (t == QAccessible::Value)
        edit()->setText(text);
    else
        QAccessibleWidget::setText(t, text);
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
TEditAccessible::relations(QAccessible::Relation match) const {
    auto result = QAccessibleWidget::relations(match);
    if ((match & QAccessible::Label) && edit()->label()) {
        if (QAccessibleInterface* label = QAccessible::queryAccessibleInterface(edit()->label()))
            result.append({label, QAccessible::Label});
    }
    return result;
}

void TEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !edit()->hasSelectedText())
        return;
    *startOffset = edit()->selectionStart();
    *endOffset = edit()->selectionEnd();
}

int TEditAccessible::selectionCount() const {
    return edit()->hasSelectedText() ? 1 : 0;
}

void TEditAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void TEditAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        edit()->deselect();
}

void TEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0)
        return;
    // Held to the text first, so that no pair of offsets a reader sends can overflow the length.
    const int length = characterCount();
    startOffset = std::clamp(startOffset, 0, length);
    endOffset = std::clamp(endOffset, 0, length);
    edit()->setSelection(startOffset, endOffset - startOffset);
}

int TEditAccessible::cursorPosition() const {
    return edit()->cursorPosition();
}

void TEditAccessible::setCursorPosition(int position) {
    edit()->setCursorPosition(position);
}

QString TEditAccessible::text(int startOffset, int endOffset) const {
    const QString all = edit()->text();
    startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
    endOffset = endOffset < 0 ? static_cast<int>(all.size())
                              : std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

int TEditAccessible::characterCount() const {
    return static_cast<int>(edit()->text().size());
}

QRect TEditAccessible::characterRect(int offset) const {
    const QString all = edit()->text();
    if (offset < 0 || offset >= all.size())
        return {};
    // The text is never scrolled (the field condenses it instead), so it starts at the left of
    // its margins and sits centred in their height.
    const QFontMetrics metrics(edit()->font());
    const QRect inside = edit()->rect().marginsRemoved(edit()->textMargins());
    const int x = inside.left() + qtworkarounds::LineEditMargin() +
                  metrics.horizontalAdvance(all.left(offset));
    const int y = inside.top() + (inside.height() - metrics.height()) / 2;
    const QRect box(x, y, metrics.horizontalAdvance(all.at(offset)), metrics.height());
    return box.translated(edit()->mapToGlobal(QPoint(0, 0)));
}

int TEditAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = edit()->mapFromGlobal(point);
    if (!edit()->rect().contains(local))
        return -1;
    return edit()->cursorPositionAt(local);
}

void TEditAccessible::scrollToSubstring(int, int) {}

QString TEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // The field holds one run of text in one face; a reader that asks where the run around any
    // offset starts and ends is told the whole text, so it reads all of it.
    *startOffset = 0;
    *endOffset = characterCount();
    if (offset < 0 || offset > *endOffset) {
        *startOffset = *endOffset = 0;
        return {};
    }
    return QStringLiteral("language:%1;").arg(QLocale().bcp47Name());
}

QString TEditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int* startOffset, int* endOffset) const {
    return qtworkarounds::TextAround(edit()->text(), offset, cursorPosition(), boundaryType,
                                     qtworkarounds::TextItem::Before, startOffset, endOffset);
}

QString TEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
    return qtworkarounds::TextAround(edit()->text(), offset, cursorPosition(), boundaryType,
                                     qtworkarounds::TextItem::After, startOffset, endOffset);
}

QString TEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                      int* startOffset, int* endOffset) const {
    return qtworkarounds::TextAround(edit()->text(), offset, cursorPosition(), boundaryType,
                                     qtworkarounds::TextItem::At, startOffset, endOffset);
}

void TEditAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, {});
}

void TEditAccessible::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

void TEditAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    QString all = edit()->text();
    startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
    endOffset = std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
    // The field keeps no more than its limit of what comes in, so no more is copied.
    edit()->setText(all.replace(startOffset, endOffset - startOffset,
                                text.left(std::max(edit()->maxLength(), 0))));
}
