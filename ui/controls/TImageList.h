// An ordered list of equally sized images; a wide bitmap is cut into entries from the left.
#pragma once

#include <QColor>
#include <QImage>

#include <vector>

class TImageList {
public:
    TImageList(int width, int height) : width_(width), height_(height) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const { return static_cast<int>(entries_.size()); }

    // Appends as many whole entries as fit across the bitmap; pixels of maskColour in them
    // become see-through. Returns the index of the first entry added.
    int AddMasked(const QImage& bitmap, QColor maskColour);

    // Entry index, shared rather than copied; a null image for an index out of range.
    QImage entry(int index) const;

private:
    int width_;
    int height_;
    std::vector<QImage> sources_; // the bitmaps the entries point into
    std::vector<QImage> entries_;
};
