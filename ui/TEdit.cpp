// The entry field.
#include "TEdit.h"

#include <QPainter>

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    // The style's frame is 3-D on some styles; the border is drawn here instead, one pixel wide.
    setFrame(false);
    setTextMargins(2, 1, 1, 1);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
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
