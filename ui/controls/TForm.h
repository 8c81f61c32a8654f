// A borderless window whose fuchsia pixels are cut out of it, so the desktop shows through there.
#pragma once

#include "Layout.h"

#include <QRegion>
#include <QWidget>

class TForm : public QWidget {
public:
    static constexpr QRgb kColourKey = zelp::kColourKey;

    TForm(int clientWidth, int clientHeight);

    // Paints the whole window now, before returning, so successive steps of a handler are seen.
    void Repaint();
    void Close() { close(); }

    // A control tells its form that what it paints inside area may have changed in a way that
    // adds or removes key-coloured pixels; the shape follows before the next paint.
    void keyMayChange(const QRect& area);

    // With alpha on, the key's pixels are also left fully transparent in what the window shows,
    // for platforms where the shape only bounds the pointer and not the picture. Chosen from the
    // platform when the form is made; set it before the window first shows.
    bool keyByAlpha() const { return keyByAlpha_; }
    void setKeyByAlpha(bool on);

    // The pixels of image that are not the colour key, as a region moved by offset.
    static QRegion opaqueRegion(const QImage& image, QPoint offset = {});

    // The window is centred on its screen the first time it is shown.
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void flushKey();

    QRegion shape_;
    QRect keyDirty_;
    bool placed_ = false;
    bool centred_ = false;
    bool keyByAlpha_ = false;
    bool readingKey_ = false;
};

// Passes a control's change on to the form it sits on, if it sits on one.
void NoteKeyChange(const QWidget& control);
