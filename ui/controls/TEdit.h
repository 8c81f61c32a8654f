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

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // A hidden field takes no keys: it lets go of the keyboard as it hides, and takes it back
    // when it shows again, unless another control has taken it in the meantime.
    void hideEvent(QHideEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void fitText();

    QColor border_ = Qt::black;
    QFont textFont_;
    bool focusWhenShown_ = false;
};
