// The region of an image's pixels that are not of one colour: the shape of a colour key.
#pragma once

#include <QImage>
#include <QRegion>

// Alpha is ignored; offset moves the region, so a part of a window can be measured alone.
QRegion RegionWithout(const QImage& image, QRgb colour, QPoint offset = {});
