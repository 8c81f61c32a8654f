// A picture in window pixels with finer copies for denser screens, each made when first asked for.
#pragma once

#include <QImage>

#include <functional>
#include <memory>

class TBitmap {
public:
    // Makes the picture at scale device pixels per window pixel, scale times its size; a null
    // image for a scale it has no picture for.
    using Source = std::function<QImage(int scale)>;

    TBitmap() = default;
    // A picture at one device pixel per window pixel only; an image stands for one anywhere.
    TBitmap(const QImage& image);
    TBitmap(QSize size, Source source);

    bool isNull() const { return size().isEmpty(); }
    QSize size() const;
    int width() const { return size().width(); }
    int height() const { return size().height(); }

    // The picture at one device pixel per window pixel.
    const QImage& image() const { return at(1); }
    // The picture at a scale, made the first time it is asked for and kept from then on.
    const QImage& at(int scale) const;
    // The scale to draw from on a screen of ratio device pixels per window pixel: the coarsest
    // there is that is at least as fine as the screen, else the finest there is. A coarser
    // picture is never enlarged where a finer one exists.
    int scaleFor(qreal ratio) const;

    // The part inside rect (window pixels) at every scale, reading the whole picture's pixels.
    TBitmap piece(const QRect& rect) const;
    // The picture at every scale passed through change once, when it is made.
    TBitmap changed(std::function<QImage(const QImage&)> change) const;

    // Whether both are the same picture, not merely equal pixels.
    bool sameAs(const TBitmap& other) const { return d_ == other.d_; }

private:
    struct Data;
    std::shared_ptr<Data> d_;
};
