// The entry field.
#include "TEdit.h"

#include "FontConfig.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

#include <algorithm>

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    // The style's frame is 3-D on some styles; the border is drawn here instead, one pixel wide.
    setFrame(false);
    setTextMargins(2, 1, 1, 1);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // Qt keeps the limit for typing, pasting and dropping, but its undo and redo can bring back
    // a longer text; the field itself holds the line. A character is not split in two either.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        qsizetype keep = std::min(text.size(), static_cast<qsizetype>(maxLength()));
        if (keep > 0 && text.at(keep - 1).isHighSurrogate())
            --keep;
        if (keep < text.size())
            setText(text.left(keep));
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

void TEdit::paintEvent(QPaintEvent* e) {
    QLineEdit::paintEvent(e);
    QPainter painter(this);
    painter.setPen(border_);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
