// An ordered list of equally sized images; a wide bitmap is cut into entries from the left.
#pragma once

#include "TBitmap.h"

#include <QColor>
#include <QImage>

#include <vector>

class TImageList {
public:
    TImageList(int width, int height) : width_(width), height_(height) {}

    int count() const { return static_cast<int>(entries_.size()); }

    // Appends as many whole entries as fit across the bitmap; pixels of maskColour in them
    // become see-through. Returns the index of the first entry added. The entries share the
    // bitmap's pixels, and none is read until the entry is first asked for.
    int addMasked(const TBitmap& bitmap, QColor maskColour);

    // Entry index at one device pixel per window pixel, shared rather than copied; a null image
    // for an index out of range.
    QImage entry(int index) const;
    // The same entry at every scale the bitmap has; a null bitmap for an index out of range.
    TBitmap bitmap(int index) const;

private:
    int width_;
    int height_;
    std::vector<TBitmap> entries_;
};
