// A one-line entry field with a length limit, its own colours and a flat one-pixel border.
#pragma once

#include <QLineEdit>

class TEdit : public QLineEdit {
public:
    explicit TEdit(QWidget* parent);

    void setColours(QColor background, QColor text, QColor border);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor border_ = Qt::black;
};
