// A picture control: draws its picture unscaled, top-left or centred, optionally see-through.
#pragma once

#include "TBitmap.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

class TImage : public QWidget {
public:
    explicit TImage(QWidget* parent);

    // The picture at one device pixel per window pixel.
    const QImage& picture() const { return picture_.image(); }
    const TBitmap& bitmap() const { return picture_; }
    // The picture is shared, not copied; replacing it keeps Center and Transparent as they are.
    // On a screen of more device pixels per window pixel the bitmap's finer copy is drawn.
    void setPicture(const TBitmap& picture);

    bool Center() const { return center_; }
    void setCenter(bool on);

    // With Transparent set, pixels of the picture's bottom-left colour are not drawn.
    bool Transparent() const { return transparent_; }
    void setTransparent(bool on);

    void setVisible(bool visible) override;

    // Where the picture's top-left corner sits inside the control.
    QPoint pictureOffset() const;

    // True when the picture fills the control without a see-through pixel, hiding what lies
    // beneath.
    bool coversOpaquely() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void changed(bool wasCovering);
    bool markOpaque();
    void findSeeThrough();
    // The picture at a scale with its see-through pixels made transparent, for scaled drawing.
    const QImage& withAlpha(int scale);

    TBitmap picture_;
    QRegion drawnPart_; // with Transparent set: the pixels that are drawn, in picture coordinates
    QImage withAlpha_;
    int withAlphaScale_ = 0;
    bool center_ = false;
    bool transparent_ = false;
};
