// A picture control: draws its picture unscaled, top-left or centred, optionally see-through.
#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>

class TImage : public QWidget {
public:
    explicit TImage(QWidget* parent);

    const QImage& picture() const { return picture_; }
    // The picture is shared, not copied; replacing it keeps Center and Transparent as they are.
    void setPicture(const QImage& picture);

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
    // The picture with its see-through pixels made transparent, for scaled drawing.
    const QImage& withAlpha();

    QImage picture_;
    QRegion drawnPart_; // with Transparent set: the pixels that are drawn, in picture coordinates
    QImage withAlpha_;
    bool center_ = false;
    bool transparent_ = false;
};
