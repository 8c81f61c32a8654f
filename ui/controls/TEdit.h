// A one-line entry field with a length limit, its own colours and a flat one-pixel border.
#pragma once

#include <QLineEdit>

class TEdit : public QLineEdit {
public:
    explicit TEdit(QWidget* parent);

    void setColours(QColor background, QColor text, QColor border);

    // The face the text is set in; a text too wide to show whole beside the caret is set
    // condensed instead of scrolled out of sight.
    void setTextFont(const QFont& font);
    const QFont& textFont() const { return textFont_; }

    // The control that says what the field is for, for assistive technology.
    QWidget* label() const { return label_; }
    void setLabel(QWidget* label) { label_ = label; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void fitText();

    QColor border_ = Qt::black;
    QFont textFont_;
    QWidget* label_ = nullptr;
};
