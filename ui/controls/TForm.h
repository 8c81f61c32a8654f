// A borderless window whose pixels of its key colour are cut out, so the desktop shows through.
#pragma once

#include <QRegion>
#include <QWidget>

class TForm : public QWidget {
    // Its own class name lets the accessibility framework find TFormAccessible for it.
    Q_OBJECT

public:
    // Pixels of colourKey, an opaque colour, are cut out of the window.
    TForm(int clientWidth, int clientHeight, QRgb colourKey);

    QRgb colourKey() const { return colourKey_; }

    // Paints the whole window now, before returning, so successive steps of a handler are seen.
    void repaintNow();

    // A control tells its form that what it paints inside area may have changed in a way that
    // adds or removes key-coloured pixels; the shape follows before the next paint.
    void keyMayChange(const QRect& area);

    // With alpha on, the key's pixels are also left fully transparent in what the window shows,
    // for platforms where the shape only bounds the pointer and not the picture. Chosen from the
    // platform when the form is made; set it before the window first shows.
    void setKeyByAlpha(bool on);

    // The pixels of image that are not the colour key, as a region moved by offset.
    QRegion opaqueRegion(const QImage& image, QPoint offset = {}) const;

    // The window is centred on its screen the first time it is shown.
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void flushKey();

    QRgb colourKey_;
    QRegion shape_;
    QRect keyDirty_;
    bool placed_ = false;
    bool centred_ = false;
    bool keyByAlpha_ = false;
    bool readingKey_ = false;
};

// The form control sits on, or null when it sits on none.
TForm* FormOf(const QWidget& control);

// Passes a control's change on to the form it sits on, if it sits on one.
void NoteKeyChange(const QWidget& control);
