// A one-line entry field for printable text with a length limit, its own colours and a flat
// one-pixel border.
#pragma once

#include <QClipboard>
#include <QLineEdit>

class TEdit : public QLineEdit {
public:
    explicit TEdit(QWidget* parent);

    void setColours(QColor background, QColor text, QColor border);

    // The face the text is set in; a text too wide to show whole beside the caret is set
    // condensed instead of scrolled out of sight.
    void setTextFont(const QFont& font);
    const QFont& textFont() const { return textFont_; }

    // text without the characters the field never takes: control and format characters, the
    // line and paragraph separators, and halves of surrogate pairs.
    static QString printablePart(const QString& text);
    // What the field holds of text: its printable characters, cut to limit without splitting a
    // character in two.
    static QString heldPart(const QString& text, int limit);
    // The control that says what the field is for, for assistive technology.
    QWidget* label() const { return label_; }
    void setLabel(QWidget* label) { label_ = label; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // A hidden field takes no keys: it lets go of the keyboard as it hides, and takes it back
    // when it shows again, unless another control has taken it in the meantime.
    void hideEvent(QHideEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // Typed, pasted (by key, the middle button or the menu), dropped and committed text is
    // cleaned to its printable part before it goes in.
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void fitText();
    void pasteFrom(QClipboard::Mode mode);
    void insertPrintable(const QString& offered);

    QColor border_ = Qt::black;
    QFont textFont_;
    bool focusWhenShown_ = false;
    QWidget* label_ = nullptr;
};
